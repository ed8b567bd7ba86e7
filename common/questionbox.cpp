#include "questionbox.h"

#include <QPushButton>

#include "windowplacement.h"

namespace ardemix {

bool AskQuestion(QWidget* parent, const QString& title, const QString& text, const QString& yesText,
                 const QString& noText, DefaultAnswer preselected)
{
    ScreenCentredMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    // Names of files and folders are shown as they are, never as markup.
    box.setTextFormat(Qt::PlainText);
    QPushButton* yes = box.addButton(yesText, QMessageBox::AcceptRole);
    QPushButton* no = box.addButton(noText, QMessageBox::RejectRole);
    box.setDefaultButton(preselected == DefaultAnswer::Yes ? yes : no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

}  // namespace ardemix
