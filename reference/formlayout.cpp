#include "formlayout.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace ardemix {

QFont EightPointFont()
{
    QFont font = QApplication::font();
    font.setPointSize(8);
    return font;
}

void CentreOnScreen(QWidget& window)
{
    QScreen* screen = window.screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->geometry();
    const QSize outer = window.frameGeometry().size();
    window.move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
}

namespace {
class FirstShowingCentring : public QObject {
public:
    explicit FirstShowingCentring(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The show event comes before the window reaches the screen.
        if (event->type() == QEvent::Show && !event->spontaneous()) {
            auto* window = static_cast<QWidget*>(watched);
            CentreOnScreen(*window);
            window->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};
}  // namespace

void CentreOnFirstShowing(QWidget& window) { new FirstShowingCentring(window); }

QLabel* PlaceLabel(QWidget* parent, const QString& name, const QString& text, const QRect& designed, bool wordWrap)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(wordWrap);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QRect place = designed;
    if (wordWrap)
        place.setHeight(std::max(designed.height(), label->heightForWidth(designed.width())));
    else
        place.setWidth(std::max(designed.width(), label->sizeHint().width()));
    label->setGeometry(place);
    return label;
}

QPushButton* PlaceButton(QWidget* parent, const QString& name, const QString& text, const QRect& designed)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(designed);
    return button;
}

}  // namespace ardemix
