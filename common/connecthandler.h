#pragma once
#include <QObject>
#include <functional>
#include <type_traits>

#include "errorbox.h"

namespace ardemix {

// Connects a signal to a handler through the catch point: each time
// `signal` fires, `handler` runs inside RunHandler, so an error ends it in
// the error box instead of crossing Qt's signal-slot machinery.
//
// `handler` is a member function of `receiver`, or any callable; either
// takes the signal's arguments or none. The connection ends with `receiver`.
template <class Sender, class SignalClass, class... Args, class Receiver, class Handler>
QMetaObject::Connection ConnectHandler(const Sender* sender, void (SignalClass::*signal)(Args...),
                                       Receiver* receiver, Handler handler,
                                       Qt::ConnectionType type = Qt::AutoConnection)
{
    return QObject::connect(
        sender, signal, receiver,
        [receiver, handler]([[maybe_unused]] Args... args) {
            RunHandler([&] {
                if constexpr (std::is_member_function_pointer_v<Handler>) {
                    if constexpr (std::is_invocable_v<Handler, Receiver*, Args...>)
                        std::invoke(handler, receiver, args...);
                    else
                        std::invoke(handler, receiver);
                } else {
                    if constexpr (std::is_invocable_v<const Handler&, Args...>)
                        std::invoke(handler, args...);
                    else
                        std::invoke(handler);
                }
            });
        },
        type);
}

}  // namespace ardemix
