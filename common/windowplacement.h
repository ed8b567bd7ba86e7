#pragma once
#include <QMessageBox>
#include <QPoint>
#include <QRect>
#include <QSize>

class QShowEvent;
class QWidget;

namespace ardemix {

// The program's one placement rule: a window, frame included, is centred on
// the available area of its screen (the screen less the desktop's panels).
// One larger than that area keeps its top-left corner in it, so that its
// caption bar can still be reached.
QPoint CentredPlace(const QSize& outer, const QRect& available);

// Moves a top-level window to its centred place on its screen now.
void CentreOnScreen(QWidget& window);

// The secondary windows open centred the first time; later showings keep
// the place where the user left them.
void CentreOnFirstShowing(QWidget& window);

// A message box placed by the same rule. A message box settles its size
// only while it is being shown, so it is placed after that, each showing.
class ScreenCentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace ardemix
