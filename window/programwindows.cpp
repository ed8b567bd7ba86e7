#include "programwindows.h"

#include <QApplication>

namespace ardemix {

ProgramWindows::ProgramWindows(ErrorDraw errorDraw)
    : Form1(std::move(errorDraw)), Form4(Form1.ResourcesPath, Form1.ResourcesHome)
{
    // The about box shows the application's icon.
    QApplication::setWindowIcon(ProgramIcon());
    for (QWidget* secondary : {static_cast<QWidget*>(&OKBottomDlg), static_cast<QWidget*>(&AboutBox),
                               static_cast<QWidget*>(&Form4)})
        secondary->setAttribute(Qt::WA_QuitOnClose, false);
    Form1.setSecondaryWindows(&OKBottomDlg, &AboutBox, &Form4);
}

}  // namespace ardemix
