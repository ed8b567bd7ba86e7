#include "programwindows.h"

namespace ardemix {

ProgramWindows::ProgramWindows(ErrorDraw errorDraw)
    : Form1(std::move(errorDraw)), Form4(Form1.ResourcesPath, Form1.ResourcesHome)
{
    for (QWidget* secondary : {static_cast<QWidget*>(&OKBottomDlg), static_cast<QWidget*>(&AboutBox),
                               static_cast<QWidget*>(&Form4)})
        secondary->setAttribute(Qt::WA_QuitOnClose, false);
    Form1.setSecondaryWindows(&OKBottomDlg, &AboutBox, &Form4);
}

}  // namespace ardemix
