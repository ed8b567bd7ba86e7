// The program entry: the application object, then the four windows in a
// fixed order, then the event loop until the bench window has closed.
#include <QApplication>
#include <clocale>

#include "benchfont.h"
#include "programwindows.h"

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
    QApplication::setFont(ardemix::BenchFont());

    ardemix::ProgramWindows windows;
    windows.Form1.show();
    return app.exec();
}
