#include "programwindows.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include "connecthandler.h"
#include "focusring.h"
#include "menukey.h"
#include "programicon.h"
#include "windowplacement.h"

namespace ardemix {

ProgramWindows::ProgramWindows(ErrorDraw errorDraw)
    : Bench(std::move(errorDraw)), Resources(Bench.ResourcesPath, Bench.ResourcesHome),
      Notebook(Bench)
{
    // The about box shows the application's icon.
    QApplication::setWindowIcon(ProgramIcon());
    for (QWidget* secondary : {static_cast<QWidget*>(&Help), static_cast<QWidget*>(&About),
                               static_cast<QWidget*>(&Resources), static_cast<QWidget*>(&Notebook)})
        secondary->setAttribute(Qt::WA_QuitOnClose, false);
    Bench.setSecondaryWindows(&Help, &About, &Resources);
    createNotebookMenu();
    // The focus shows on every control of the notebook, however it came.
    AddFocusRing(Notebook);
    // Closing with rows not yet exported says so in the question.
    Bench.setCloseNote([this] { return Notebook.closeNote(); });
}

// "Relevés" comes after every item of the bench's own menu bar.
void ProgramWindows::createNotebookMenu()
{
    QMenu* menu = Bench.menuBar()->addMenu(QStringLiteral("Relevés"));
    menu->setObjectName(QStringLiteral("Releves1"));
    QAction* open = menu->addAction(QStringLiteral("Ouvrir le relevé"));
    open->setObjectName(QStringLiteral("Ouvrirlereleve1"));
    ConnectHandler(open, &QAction::triggered, &Notebook, [this] {
        // The first time beside the bench, both in sight; afterwards where
        // the student left it.
        if (!m_notebookPlaced) {
            m_notebookPlaced = true;
            PlaceBeside(Bench, Notebook, kNotebookPreferredSize, Notebook.unscrolledMinimumSize());
        }
        Notebook.show();
        Notebook.raise();
        Notebook.activateWindow();
    });
    menu->addSeparator();
    Notebook.fillMenu(menu);
    AddMenuAccelerators(Bench);
    // Ctrl+M must work while the bench window has the focus.
    Bench.addAction(Notebook.noteAction());
}

}  // namespace ardemix
