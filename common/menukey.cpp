#include "menukey.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPainter>
#include <QRegularExpression>
#include <QShortcut>

namespace ardemix {

namespace {

constexpr const char* kServedItem = "ardemixMenuItem";
constexpr const char* kLetters = "ardemixMenuLetters";  // caption -> place of its Alt letter
constexpr const char* kLettersShown = "ardemixMenuLettersShown";

// The Alt letters' underlines, drawn over the bar while they are asked for
// and hidden otherwise, so the bar itself is drawn exactly as designed. The
// bar draws each caption centred in its item.
class LetterMarks : public QWidget {
public:
    explicit LetterMarks(QMenuBar* bar) : QWidget(bar), m_bar(bar)
    {
        setObjectName(QStringLiteral("ardemixMenuLetters"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

    static LetterMarks* of(QMenuBar* bar)
    {
        return dynamic_cast<LetterMarks*>(
            bar->findChild<QWidget*>(QStringLiteral("ardemixMenuLetters"), Qt::FindDirectChildrenOnly));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QFontMetrics metrics(m_bar->font());
        const QVariantHash letters = m_bar->property(kLetters).toHash();
        for (QAction* item : m_bar->actions()) {
            const QVariant at = letters.value(item->text());
            const QRect place = m_bar->actionGeometry(item);
            if (!at.isValid() || !place.isValid())
                continue;
            const QString caption = item->text();
            const int left = place.left() + (place.width() - metrics.horizontalAdvance(caption)) / 2
                             + metrics.horizontalAdvance(caption.left(at.toInt()));
            const int width = metrics.horizontalAdvance(caption.at(at.toInt()));
            const int baseline = place.top() + (place.height() - metrics.height()) / 2 + metrics.ascent();
            const QColor ink = m_bar->palette().color(item == m_bar->activeAction() ? QPalette::HighlightedText
                                                                                    : QPalette::ButtonText);
            painter.fillRect(QRect(left, baseline + 1, width, std::max(1, metrics.lineWidth())), ink);
        }
    }

private:
    QMenuBar* m_bar;
};

void ShowLetters(QMenuBar* bar, bool shown)
{
    if (bar->property(kLettersShown).toBool() == shown)
        return;
    bar->setProperty(kLettersShown, shown);
    if (LetterMarks* marks = LetterMarks::of(bar)) {
        marks->setGeometry(bar->rect());
        marks->setVisible(shown);
        marks->raise();
    }
}

// Walks the bar from the keyboard. While it walks, it sees every key before
// the window does: a menu that is open handles its own keys (and hands Left
// and Right on to the bar); otherwise the walker moves along the bar, opens
// the menu or runs the command highlighted, and swallows every other key.
class MenuWalker : public QObject {
public:
    explicit MenuWalker(QMainWindow& window) : QObject(&window), m_window(window), m_bar(window.menuBar())
    {
        setObjectName(QStringLiteral("ardemixMenuWalker"));
        // Alt held down shows the letters, as long as no walk is on.
        qApp->installEventFilter(this);
        connect(m_bar, &QMenuBar::triggered, this, [this] { stop(); });
    }

    ~MenuWalker() override { qApp->removeEventFilter(this); }

    void start(QAction* item)
    {
        QMenuBar* bar = m_bar;
        if (!m_walking) {
            m_walking = true;
            QWidget* focus = QApplication::focusWidget();
            m_focusBefore = focus != nullptr && focus->window() == &m_window ? focus : nullptr;
        }
        ShowLetters(bar, true);
        bar->setActiveAction(nullptr);
        bar->setActiveAction(item);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::MouseButtonPress
            && type != QEvent::WindowDeactivate && type != QEvent::Leave)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || m_bar == nullptr)
            return false;
        QMenuBar* bar = m_bar;
        if (!m_walking) {
            if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && widget->window() == &m_window)
                if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt)
                    ShowLetters(bar, type == QEvent::KeyPress);
            return false;
        }
        // The bar forgets a highlighted command when the pointer is not over
        // it (as when the menu before it closes): the walk keeps it.
        if (type == QEvent::Leave)
            return widget == bar;
        if (type == QEvent::WindowDeactivate) {
            if (widget == &m_window && QApplication::activePopupWidget() == nullptr)
                stop();
            return false;
        }
        // An open menu has the keys and walks its items; Left, and Right
        // where no submenu opens, go to the neighbouring item of the bar,
        // whether a menu or a command.
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            if (type != QEvent::KeyPress || widget != menu || !bar->actions().contains(menu->menuAction()))
                return false;
            const int key = static_cast<QKeyEvent*>(event)->key();
            const bool right = key == Qt::Key_Right
                               && (menu->activeAction() == nullptr || menu->activeAction()->menu() == nullptr);
            if (!right && key != Qt::Key_Left)
                return false;
            QAction* next = neighbour(menu->menuAction(), right ? 1 : -1);
            menu->hide();
            start(next);
            return true;
        }
        // What a menu just closed still receives (a key's release) is its own.
        if (qobject_cast<QMenu*>(widget) != nullptr)
            return false;
        QAction* current = bar->activeAction();
        if (current == nullptr || widget->window() != &m_window) {
            if (type != QEvent::KeyRelease)
                stop();
            return false;
        }
        if (type == QEvent::MouseButtonPress) {
            if (widget != bar)
                stop();
            return false;
        }
        if (type == QEvent::KeyPress)
            walk(current, static_cast<QKeyEvent*>(event));
        return true;  // no key reaches the window's controls while the bar is walked
    }

private:
    void walk(QAction* current, QKeyEvent* key)
    {
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
            start(neighbour(current, key->key() == Qt::Key_Right ? 1 : -1));
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
        case Qt::Key_Down:
        case Qt::Key_Up:
            if (current->menu() != nullptr) {
                start(current);
            } else if (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down) {
                stop();
                current->trigger();
            }
            break;
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_F10:
            stop();
            break;
        default:
            break;
        }
    }

    QAction* neighbour(QAction* current, int direction) const
    {
        const QList<QAction*> items = m_bar->actions();
        const qsizetype count = items.size();
        qsizetype at = items.indexOf(current);
        for (qsizetype i = 0; i < count; ++i) {
            at = (at + direction + count) % count;
            QAction* item = items[at];
            if (!item->isSeparator() && item->isVisible() && item->isEnabled())
                return item;
        }
        return current;
    }

    void stop()
    {
        if (!m_walking)
            return;
        m_walking = false;
        QMenuBar* bar = m_bar;
        ShowLetters(bar, false);
        if (QApplication::activePopupWidget() == nullptr)
            bar->setActiveAction(nullptr);
        // The bar may have taken the focus (Escape in a menu does so): give
        // it back to the control that had it.
        if (m_focusBefore != nullptr && bar->hasFocus())
            m_focusBefore->setFocus(Qt::MenuBarFocusReason);
        m_focusBefore = nullptr;
    }

    // The window is only compared with, never called: the filter also sees
    // the events of its destruction. The bar outlives those.
    QMainWindow& m_window;
    QPointer<QMenuBar> m_bar;
    bool m_walking = false;
    QPointer<QWidget> m_focusBefore;
};

MenuWalker& Walker(QMainWindow& window)
{
    if (auto* walker = dynamic_cast<MenuWalker*>(
            window.findChild<QObject*>(QStringLiteral("ardemixMenuWalker"), Qt::FindDirectChildrenOnly)))
        return *walker;
    return *new MenuWalker(window);
}

// The letter as typed on the keyboard: lower case, without its accent.
QChar PlainLetter(QChar c)
{
    const QString decomposed = QString(c).normalized(QString::NormalizationForm_D);
    return decomposed.isEmpty() ? QChar() : decomposed.front().toLower();
}

// The first free letter by the rule above, and its place in the caption.
qsizetype FreeLetter(const QString& caption, const QString& taken)
{
    QList<qsizetype> candidates;
    static const QRegularExpression words(QStringLiteral("[^\\s'’]+"));
    for (auto it = words.globalMatch(caption); it.hasNext();) {
        const QRegularExpressionMatch word = it.next();
        if (word.capturedLength() >= 3)
            candidates << word.capturedStart();
    }
    for (qsizetype i = 0; i < caption.size(); ++i)
        candidates << i;
    for (const qsizetype at : candidates) {
        const QChar letter = PlainLetter(caption[at]);
        if (letter >= QLatin1Char('a') && letter <= QLatin1Char('z') && !taken.contains(letter))
            return at;
    }
    return -1;
}

}  // namespace

void AddMenuKey(QMainWindow& window)
{
    MenuWalker& walker = Walker(window);
    auto* key = new QShortcut(QKeySequence(Qt::Key_F10), &window);
    QObject::connect(key, &QShortcut::activated, &window, [&window, &walker] {
        QMenuBar* bar = window.menuBar();
        if (!bar->actions().isEmpty())
            walker.start(bar->actions().constFirst());
    });
}

void AddMenuAccelerators(QMainWindow& window)
{
    QMenuBar* bar = window.menuBar();
    MenuWalker& walker = Walker(window);
    if (LetterMarks::of(bar) == nullptr)
        new LetterMarks(bar);
    // Items added to the bar later get theirs on a later call.
    QString taken;
    QList<const QAction*> served;
    for (const QShortcut* key : window.findChildren<QShortcut*>(Qt::FindDirectChildrenOnly))
        if (const auto* item = key->property(kServedItem).value<const QAction*>()) {
            taken += key->key().toString().back().toLower();
            served.append(item);
        }
    QVariantHash letters = bar->property(kLetters).toHash();
    for (QAction* item : bar->actions()) {
        if (served.contains(item))
            continue;
        const qsizetype at = FreeLetter(item->text(), taken);
        if (at < 0)
            continue;
        const QChar letter = PlainLetter(item->text()[at]);
        taken += letter;
        letters.insert(item->text(), static_cast<int>(at));
        auto* key = new QShortcut(QKeySequence(QStringLiteral("Alt+") + letter.toUpper()), &window);
        key->setProperty(kServedItem, QVariant::fromValue(static_cast<const QAction*>(item)));
        QObject::connect(key, &QShortcut::activated, bar, [&walker, item] {
            if (item->menu() != nullptr)
                walker.start(item);
            else
                item->trigger();
        });
    }
    bar->setProperty(kLetters, letters);
}

}  // namespace ardemix
