#pragma once
#include "taboutbox.h"
#include "tform1.h"
#include "tform4.h"
#include "tokbottomdlg.h"

namespace ardemix {

// The program's four windows, created in this order and alive until the end
// of the program. Only the bench window's closing ends the program: the
// three others go with it, shown or not.
struct ProgramWindows {
    explicit ProgramWindows(ErrorDraw errorDraw = {});

    TForm1 Form1;
    TOKBottomDlg OKBottomDlg;
    TAboutBox AboutBox;
    TForm4 Form4;
};

}  // namespace ardemix
