#pragma once
#include <QString>
#include <exception>
#include <functional>

#include "handlererror.h"

namespace ardemix {

// The application's title: the program file's name without folder and
// without everything from its first full stop, letters after the first in
// lower case.
QString ApplicationTitle();

// The error box's text: the message, with a full stop added when its last
// character sorts after the full stop.
QString ErrorBoxText(const QString& message);

// Shows the application's standard error box (error icon, one OK button,
// the application's title, the text as plain text, centred on the screen).
// Tests replace it to record the messages.
using ErrorBoxHandler = std::function<void(const QString& text)>;
void SetErrorBoxHandler(ErrorBoxHandler handler);
void ShowErrorBox(const QString& message);

// Runs one user event's handler. Exceptions must never cross Qt's
// signal-slot machinery, so every entry point from Qt goes through here:
// an error ends the handler and is shown in the error box.
template <class F>
void RunHandler(F&& handler) noexcept
{
    try {
        handler();
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowErrorBox(QStringLiteral("Erreur inattendue"));
    }
}

}  // namespace ardemix
