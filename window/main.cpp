// The program entry: the application object, then the four windows in a
// fixed order, then the event loop until the bench window has closed.
#include <QApplication>
#include <clocale>

#include <memory>

#include "benchfont.h"
#include "errorbox.h"
#include "programwindows.h"
#include "qtfrench.h"

int main(int, char** argv)
{
    // The command line is not read: only the program's own name reaches Qt.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    // QApplication set every locale category from the environment; numbers
    // written by the C library stay in the C form. The decimal separator
    // shown to the user is read from the settings explicitly.
    std::setlocale(LC_NUMERIC, "C");
    // The file dialogs and Qt's other texts speak French like the program.
    ardemix::InstallQtFrench(app);
    QApplication::setFont(ardemix::BenchFont());

    // A window that cannot be built (the browser's start-up folder cannot
    // be found) stops the program before its main window shows, with the
    // error box rather than an abort.
    std::unique_ptr<ardemix::ProgramWindows> windows;
    ardemix::RunHandler([&] { windows = std::make_unique<ardemix::ProgramWindows>(); });
    if (!windows)
        return 1;
    windows->Bench.show();
    return app.exec();
}
