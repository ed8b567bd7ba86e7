#pragma once
// The one headless fixture for widget tests: offscreen platform, a fixed
// locale, a temporary run folder filled with chosen pictures, a recorder of
// the error box's messages and a watchdog that fails the test on any
// unexpected modal dialog instead of hanging.
#include <QApplication>
#include <QByteArray>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

namespace ardemix::uitest {

// Call first in main(), before the application object exists: selects the
// offscreen platform unless one is set, fixes the locale to C.UTF-8 (full
// stop as decimal separator) and points HOME and the desktop's folders
// (XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME) into a temporary folder
// that lives as long as the process.
void PrepareProcess();

// Call right after the application object exists: it has run
// setlocale(LC_ALL, ""), so put LC_NUMERIC back to "C".
void AfterApplication();

// Runs the tests of `testObject` inside a prepared process.
int RunTests(QObject& testObject, int argc, char** argv);

// Changes the locale the user's settings report (the environment) for the
// lifetime of the object; the C library's own locale is left alone.
class ScopedUserLocale {
public:
    explicit ScopedUserLocale(const QByteArray& localeName);
    ~ScopedUserLocale();
    ScopedUserLocale(const ScopedUserLocale&) = delete;
    ScopedUserLocale& operator=(const ScopedUserLocale&) = delete;

private:
    QByteArray m_previous;
    bool m_wasSet;
};

// Records every message shown in the application's error box (text as shown,
// full stop included) instead of opening the box.
class ErrorBoxRecorder {
public:
    ErrorBoxRecorder();
    ~ErrorBoxRecorder();
    ErrorBoxRecorder(const ErrorBoxRecorder&) = delete;
    ErrorBoxRecorder& operator=(const ErrorBoxRecorder&) = delete;

    const QStringList& messages() const { return *m_messages; }
    // The messages recorded so far; the recorder starts afresh.
    QStringList take();

private:
    std::shared_ptr<QStringList> m_messages;
};

// Polls for modal dialogs. A dialog announced with expect() is handed to its
// answer, which must close it; any other one fails the running test and is
// rejected so that the test goes on.
class ModalWatchdog {
public:
    using Answer = std::function<void(QWidget* dialog)>;

    ModalWatchdog();
    ~ModalWatchdog();
    ModalWatchdog(const ModalWatchdog&) = delete;
    ModalWatchdog& operator=(const ModalWatchdog&) = delete;

    // The next modal dialog goes to `answer`.
    void expect(Answer answer);
    // Announced dialogs that have not appeared yet.
    int pending() const { return static_cast<int>(m_answers.size()); }
    // Titles of the unexpected dialogs seen so far.
    const QStringList& unexpected() const { return m_unexpected; }

private:
    void check();

    QTimer m_timer;
    std::deque<Answer> m_answers;
    QPointer<QWidget> m_handled;
    QStringList m_unexpected;
};

// What a picture file of the run folder holds.
enum class PictureFile {
    Jpeg,     // a small valid JPEG of the picture's own test size
    NotJpeg,  // a text file under the picture's name
    Empty,    // zero bytes
    Missing,  // no file at all
};

// A temporary run folder with image/, aide/ and Ressources/, made the
// process's current folder while the object lives.
class RunFolder {
public:
    RunFolder();
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    QString path() const { return m_dir.path(); }
    // Writes image/<name> with the given content (all three start as Jpeg).
    void setPicture(const QString& name, PictureFile content);
    // The size of the test JPEG of each picture: all three differ, so a test
    // can tell which one is shown.
    static QSize pictureSize(const QString& name);

private:
    QTemporaryDir m_dir;
    QString m_previousFolder;
};

// The names of the three pictures.
inline const QString kMotorPicture = QStringLiteral("moteur.jpg");
inline const QString kOpenBatteryPicture = QStringLiteral("batO.jpg");
inline const QString kClosedBatteryPicture = QStringLiteral("batF.jpg");

// Everything a widget test needs for one test function; create it in init()
// and destroy it in cleanup().
class UiFixture {
public:
    UiFixture() = default;
    RunFolder& runFolder() { return m_runFolder; }
    ErrorBoxRecorder& errors() { return m_errors; }
    ModalWatchdog& watchdog() { return m_watchdog; }

private:
    RunFolder m_runFolder;
    ErrorBoxRecorder m_errors;
    ModalWatchdog m_watchdog;
};

}  // namespace ardemix::uitest

// main() for a Qt Test class of widget tests.
#define ARDEMIX_UITEST_MAIN(TestClass)                      \
    int main(int argc, char** argv)                         \
    {                                                       \
        ardemix::uitest::PrepareProcess();                  \
        QApplication app(argc, argv);                       \
        ardemix::uitest::AfterApplication();                \
        TestClass tests;                                    \
        return ardemix::uitest::RunTests(tests, argc, argv); \
    }
