#pragma once
#include <string>

namespace ardemix {

// The reason the system gave for a failure (an errno value), in French and
// UTF-8, whatever the user's locale: the one place where a system error
// becomes words for the user. Free of Qt, so that the command line shares it.
// A number without a text of its own reads "Erreur système n° N".
std::string SystemErrorReason(int error);

}  // namespace ardemix
