#pragma once
#include <stdexcept>

namespace ardemix {

// An error raised inside a handler: it ends the handler and every handler
// that set it off, and its message reaches the user in the error box.
// Messages are UTF-8. Free of Qt, so that code below the windows (the
// picture loader) can raise it without depending on the error box.
class HandlerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace ardemix
