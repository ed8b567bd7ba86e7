#pragma once
#include <QString>
#include <QWidget>

namespace ardemix {

// Where a window tells a screen reader what just happened (a readout that
// changed, a measurement noted, a file written) without moving the focus:
// an object of the accessible tree, drawn nowhere, whose name is the last
// announcement. Each announcement sends one name-change event, even when it
// repeats the one before, and nothing else; screen readers say it when they
// are done with what they were saying.
class Announcer : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(QWidget* window);

    void announce(const QString& text);
    // The last announcement, and how many were made.
    QString lastAnnouncement() const { return accessibleName(); }
    int announcements() const { return m_count; }

signals:
    void announced(const QString& text);

private:
    int m_count = 0;
};

// Installs the accessible form of every Announcer (a notification); safe to
// call more than once.
void InstallAnnouncerAccessibility();

}  // namespace ardemix
