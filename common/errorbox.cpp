/*
 * Completes an error message and passes it to the handler set by SetErrorBoxHandler or, with none
 * set, shows it in a modal box that returns once the user closes it.
 */
#include "errorbox.h"

#include <QApplication>
#include <QFileInfo>

#include "windowplacement.h"

namespace ardemix {

namespace {
ErrorBoxHandler& CurrentHandler()
{
    // Built on first use, so a handler can be set even during static initialisation. It starts
    // empty, which ShowErrorBox takes as "use the real box".
    static ErrorBoxHandler handler;
    return handler;
}
}  // namespace

QString ApplicationTitle()
{
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    // "ARDEMIX.exe" becomes "Ardemix"; the first letter keeps its case.
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString ErrorBoxText(const QString& message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void SetErrorBoxHandler(ErrorBoxHandler handler) { CurrentHandler() = std::move(handler); }

void ShowErrorBox(const QString& message)
{
    const QString text = ErrorBoxText(message);
    if (CurrentHandler()) {
        CurrentHandler()(text);
        return;
    }
    ScreenCentredMessageBox box(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok,
                                QApplication::activeWindow());
    // A path or a file name is shown as it is, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace ardemix
