#pragma once
#include "notebookwindow.h"
#include "aboutbox.h"
#include "benchwindow.h"
#include "resourcesbrowser.h"
#include "helpdialog.h"

namespace ardemix {

// The program's windows, created in this order and alive until the end of
// the program: the bench, the help dialog, the about box, the resources
// browser, then the measurement notebook. Only the bench window's closing
// ends the program: the others go with it, shown or not.
struct ProgramWindows {
    explicit ProgramWindows(ErrorDraw errorDraw = {});

    BenchWindow Bench;
    HelpDialog Help;
    AboutBox About;
    ResourcesBrowser Resources;
    NotebookWindow Notebook;

    // The notebook's size where the screen has room for it.
    static constexpr QSize kNotebookPreferredSize{900, 720};

private:
    void createNotebookMenu();
    bool m_notebookPlaced = false;
};

}  // namespace ardemix
