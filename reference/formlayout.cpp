/*
 * Places labels and buttons at fixed positions and then enlarges the window when the font needs
 * more room than was designed. GrowToFit() measures the children as they stand, so it must be
 * called after the last one is placed.
 */
#include "formlayout.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <algorithm>

namespace ardemix {

QFont EightPointFont()
{
    QFont font = QApplication::font();
    font.setPointSize(8);
    return font;
}

QLabel* PlaceLabel(QWidget* parent, const QString& name, const QString& text, const QRect& designed, bool wordWrap)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(wordWrap);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QRect place = designed;
    // A label designed 251 wide whose text needs 300 becomes 300 wide.
    if (wordWrap)
        place.setHeight(std::max(designed.height(), label->heightForWidth(designed.width())));
    else
        place.setWidth(std::max(designed.width(), label->sizeHint().width()));
    label->setGeometry(place);
    return label;
}

namespace {
constexpr int kMargin = 8;

QSize NeededSize(QWidget& container)
{
    // Starting from the present size means that nothing ever shrinks.
    QSize needed = container.size();
    for (QWidget* child : container.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            continue;
        // Inner children come first: the child must have its final size before its edges are
        // measured below.
        const QSize inner = NeededSize(*child);
        if (inner != child->size())
            child->resize(inner);
        // QRect's right() is x + width - 1, hence the + 1: a child at x 159, 75 wide, needs 159 +
        // 75 + 8 = 242.
        needed = needed.expandedTo(QSize(child->geometry().right() + 1 + kMargin, child->geometry().bottom() + 1 + kMargin));
    }
    return needed;
}
}  // namespace

void GrowToFit(QWidget& window)
{
    const QSize needed = NeededSize(window);
    if (needed != window.size())
        window.setFixedSize(needed);
}

QPushButton* PlaceButton(QWidget* parent, const QString& name, const QString& text, const QRect& designed)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(designed);
    return button;
}

}  // namespace ardemix
