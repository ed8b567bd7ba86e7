#pragma once
#include <QMessageBox>
#include <QPoint>
#include <QRect>
#include <QSize>

class QScrollArea;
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

// Two windows the student works with together (the bench and its notebook),
// as frames on the available area. The second goes beside the first where
// the screen has room for it, on the wider side; else under (or over) the
// first; else the first moves to the left edge and the second takes the rest
// of the width; on a screen too small even for that, it covers the lower
// part of the first. The second is never larger than `preferred`, never
// smaller than `minimum` unless the area itself is, and always wholly on the
// available area, so that its caption bar and status bar can be reached.
struct PairPlacement {
    QRect first;
    QRect second;
};
PairPlacement PlaceSecondWindow(const QRect& first, const QSize& preferred, const QSize& minimum,
                                const QRect& available);

// Places `second` (not shown yet, or shown) by that rule next to `first`,
// which is shown; moves `first` when the rule says so. Frames are estimated
// from `first`'s own. The minimum is `second`'s own, or `minimum` for a
// window that scrolls below the size it would rather keep.
void PlaceBeside(QWidget& first, QWidget& second, const QSize& preferred, const QSize& minimum = {});

// A window whose content has a designed size (`content`, menu bar
// included) and scrolls where the screen is smaller: the content's size
// where `room` (the available area less the desktop's frame) holds it,
// otherwise what of it `room` holds, with a scroll bar of `scrollBar`
// pixels on each side that scrolls.
QSize FittedSize(const QSize& content, const QSize& room, int scrollBar);

// A window's content that scrolls where the screen is small: `area` draws
// no frame and is no stop of Tab (its content is), its scroll bars are named
// for a screen reader, and whatever takes the keyboard's focus inside it
// (Tab, a letter, a screen reader) is scrolled into view.
void SetUpScrolledContent(QScrollArea& area);

// A message box placed by the same rule. A message box settles its size
// only while it is being shown, so it is placed after that, each showing.
class ScreenCentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace ardemix
