/*
 * Computes where windows go, then moves them there. CentredPlace, PlaceSecondWindow and FittedSize
 * are plain arithmetic on rectangles and sizes, while the other functions read the screen and the
 * widgets, call the arithmetic and apply its answer. Places are reckoned on frames, the desktop's
 * border included, because that is what QWidget::move() positions; resize() takes the size without
 * it.
 */
#include "windowplacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QShowEvent>
#include <QWidget>
#include <algorithm>
#include <optional>

namespace ardemix {

QPoint CentredPlace(const QSize& outer, const QRect& available)
{
    // The margin stops at 0: in an area 1000 wide starting at 0, a window 600 wide goes to x = 200
    // and one 1200 wide to 0, not to -100.
    const int x = available.x() + std::max(0, (available.width() - outer.width()) / 2);
    const int y = available.y() + std::max(0, (available.height() - outer.height()) / 2);
    return {x, y};
}

void CentreOnScreen(QWidget& window)
{
    QScreen* screen = window.screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    // Without a screen there is nothing to centre on, and the window stays where it is.
    if (screen == nullptr)
        return;
    window.move(CentredPlace(window.frameGeometry().size(), screen->availableGeometry()));
}

PairPlacement PlaceSecondWindow(const QRect& first, const QSize& preferred, const QSize& minimum,
                                const QRect& available)
{
    // The room has the last word, even over the minimum: want 800, least 600, room 500 gives 500.
    // The clamps below rely on it, as std::clamp needs its lower bound not to exceed its upper
    // one.
    const auto clampSize = [&](int want, int least, int room) { return std::min(std::max(least, std::min(want, room)), room); };
    const int height = clampSize(preferred.height(), minimum.height(), available.height());
    const int width = clampSize(preferred.width(), minimum.width(), available.width());
    // Level with the first where it can be, else as high as it must.
    const auto topFor = [&](const QRect& beside, int h) {
        // QRect::bottom() is the last row inside, hence the + 1. In an area of rows 0 to 999, a
        // first window at 700 and a height of 500 give a top of 500.
        return std::clamp(beside.top(), available.top(), available.bottom() + 1 - h);
    };
    const auto sideBySide = [&](const QRect& firstPlace) -> std::optional<PairPlacement> {
        const int right = available.right() - firstPlace.right();
        const int left = firstPlace.left() - available.left();
        const int room = std::max(right, left);
        if (room < minimum.width())
            return std::nullopt;
        // Takes less than the preferred width when the side is narrower.
        const int w = std::min(preferred.width(), room);
        const int x = right >= left ? firstPlace.right() + 1 : firstPlace.left() - w;
        return PairPlacement{firstPlace, QRect(x, topFor(firstPlace, height), w, height)};
    };
    if (const auto beside = sideBySide(first))
        return *beside;
    const int below = available.bottom() - first.bottom();
    const int above = first.top() - available.top();
    // Neither side was wide enough; the larger of the strips under and over the first is tried,
    // with the full width.
    if (std::max(below, above) >= minimum.height()) {
        const int h = std::min(preferred.height(), std::max(below, above));
        const int y = below >= above ? first.bottom() + 1 : first.top() - h;
        const int x = std::clamp(first.left(), available.left(), available.right() + 1 - width);
        return {first, QRect(x, y, width, h)};
    }
    // Only sideways: the first keeps its top. In an area 1280 wide, a first window 700 wide at x =
    // 300 leaves 300 at best; at the left edge it leaves 580, and the second starts at x = 700.
    const QRect atLeftEdge = first.translated(available.left() - first.left(), 0);
    if (const auto beside = sideBySide(atLeftEdge))
        return *beside;
    // Too small a screen for both: the second over the lower part of the first.
    return {first, QRect(available.right() + 1 - width, available.bottom() + 1 - height, width, height)};
}

void PlaceBeside(QWidget& first, QWidget& second, const QSize& preferred, const QSize& minimum)
{
    QScreen* screen = first.screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    // The desktop's frame around a window, as it is around the first.
    const QMargins frame(first.geometry().left() - first.frameGeometry().left(),
                         first.geometry().top() - first.frameGeometry().top(),
                         first.frameGeometry().right() - first.geometry().right(),
                         first.frameGeometry().bottom() - first.geometry().bottom());
    const QSize extra(frame.left() + frame.right(), frame.top() + frame.bottom());
    // A default QSize is invalid, which is how an omitted `minimum` selects the window's own.
    const QSize least =
        (minimum.isValid() ? minimum : second.minimumSizeHint().expandedTo(second.minimumSize())) + extra;
    const PairPlacement place =
        PlaceSecondWindow(first.frameGeometry(), preferred + extra, least, screen->availableGeometry());
    if (place.first != first.frameGeometry())
        first.move(place.first.topLeft());
    // The computed place includes the frame, which resize() does not count but move() does.
    second.resize(place.second.size() - extra);
    second.move(place.second.topLeft());
}

QSize FittedSize(const QSize& content, const QSize& room, int scrollBar)
{
    // A scroll bar along one side takes room from the other.
    bool across = content.width() > room.width();
    bool down = content.height() + (across ? scrollBar : 0) > room.height();
    // Second pass, as one bar can call for the other. With bars of 16, content 1000 x 700 in a
    // room 1000 x 690 needs the vertical bar, which leaves too little width, so both appear.
    across = content.width() + (down ? scrollBar : 0) > room.width();
    down = content.height() + (across ? scrollBar : 0) > room.height();
    const QSize wanted(content.width() + (down ? scrollBar : 0), content.height() + (across ? scrollBar : 0));
    return wanted.boundedTo(room);
}

void SetUpScrolledContent(QScrollArea& area)
{
    area.setFrameShape(QFrame::NoFrame);
    area.setFocusPolicy(Qt::NoFocus);
    area.horizontalScrollBar()->setAccessibleName(QStringLiteral("Défilement horizontal"));
    area.verticalScrollBar()->setAccessibleName(QStringLiteral("Défilement vertical"));
    // `area` is also the connection's context, so the connection ends with it and the captured
    // reference is not used afterwards.
    QObject::connect(qApp, &QApplication::focusChanged, &area, [&area](QWidget*, QWidget* now) {
        if (now == nullptr || area.widget() == nullptr || !area.widget()->isAncestorOf(now))
            return;
        // The whole control, not only a text box's cursor as ensureWidgetVisible would.
        const QRect place(now->mapTo(area.widget(), QPoint(0, 0)), now->size());
        constexpr int kMargin = 4;
        // ensureVisible takes a point and the margins around it: half the control plus 4 pixels on
        // each side of its centre.
        area.ensureVisible(place.center().x(), place.center().y(), place.width() / 2 + kMargin,
                           place.height() / 2 + kMargin);
    });
}

namespace {
// An event filter that serves once: it centres the window at its first showing by the program,
// then removes itself. The window is its parent, so it also goes if the window is destroyed
// unshown.
class FirstShowingCentring : public QObject {
public:
    explicit FirstShowingCentring(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The show event comes before the window reaches the screen.
        if (event->type() == QEvent::Show && !event->spontaneous()) {
            auto* window = static_cast<QWidget*>(watched);
            CentreOnScreen(*window);
            // Removed at once, since deleteLater() acts only when control is back in the event
            // loop; a plain delete would destroy the object while its own method runs.
            window->removeEventFilter(this);
            deleteLater();
        }
        // The event goes on to the window, which still has to handle its showing.
        return false;
    }
};
}  // namespace

void CentreOnFirstShowing(QWidget& window) { new FirstShowingCentring(window); }

void ScreenCentredMessageBox::showEvent(QShowEvent* event)
{
    // QMessageBox fixes its size here, and QDialog then centres it on its
    // parent: the program's rule comes last.
    QMessageBox::showEvent(event);
    // A spontaneous event comes from the window system, as when a minimized window is restored;
    // the box then stays where the user had it.
    if (!event->spontaneous())
        CentreOnScreen(*this);
}

}  // namespace ardemix
