/*
 * Turns each announcement into a name change on a zero-sized widget, which Qt's accessibility
 * layer reports to screen readers. The constructor installs a factory that gives Announcer objects
 * a notification interface, whose state() corrects what Qt would report for such a widget.
 * announce() updates the count and the name before it emits its signal, so a slot reads the new
 * values.
 */
#include "announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace ardemix {

namespace {

class AnnouncerAccessible : public QAccessibleWidget {
public:
    explicit AnnouncerAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Notification) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Drawn nowhere, yet part of what the window shows to a screen reader.
        s.invisible = !widget()->isVisible();
        s.offscreen = false;
        s.focusable = false;
        return s;
    }
};

QAccessibleInterface* AnnouncerFactory(const QString&, QObject* object)
{
    // Qt offers the factory other objects too; null leaves them to their usual interface.
    if (auto* announcer = qobject_cast<Announcer*>(object))
        return new AnnouncerAccessible(announcer);
    return nullptr;
}

}  // namespace

void InstallAnnouncerAccessibility()
{
    // A static is initialised once, so later calls install nothing.
    static const bool installed = [] {
        QAccessible::installFactory(&AnnouncerFactory);
        return true;
    }();
    (void)installed;
}

Announcer::Announcer(QWidget* window) : QWidget(window)
{
    InstallAnnouncerAccessibility();
    setObjectName(QStringLiteral("Announcer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
}

void Announcer::announce(const QString& text)
{
    // Empty text leaves the count and the last announcement as they were, and emits nothing.
    if (text.isEmpty())
        return;
    ++m_count;
    if (accessibleName() == text) {
        // The same words again are still news: say them again.
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    } else {
        setAccessibleName(text);  // sends the name-change event
    }
    emit announced(text);
}

}  // namespace ardemix
