/*
 * Puts the whole process into a known state for widget tests, then provides objects that alter
 * shared state for one test at a time. The environment is set before the application object
 * exists, the number locale is put back after it, and then the tests run. The per-test objects
 * work by lifetime: the constructor replaces the locale variable, the error box handler or the
 * current folder, and the destructor undoes that. The dialog watcher instead runs from a timer, so
 * it acts only while an event loop is turning.
 */
#include "uitest.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPainter>
#include <clocale>
#include <cstdlib>

#include "errorbox.h"

namespace ardemix::uitest {

void PrepareProcess()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A home of the suite's own: the user's folders are never touched, and
    // the suites run where HOME names no folder (HOME=/nonexistent).
    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/ardemix-home-XXXXXX"));
    // Being static, the folder is removed only at process exit, so the paths exported below stay
    // valid through every test.
    if (!home.isValid())
        qFatal("cannot make a temporary home folder: %s", qPrintable(home.errorString()));
    const QByteArray path = QFile::encodeName(home.path());
    qputenv("HOME", path);
    qputenv("XDG_CONFIG_HOME", path + "/.config");
    qputenv("XDG_DATA_HOME", path + "/.local/share");
    qputenv("XDG_CACHE_HOME", path + "/.cache");
    qputenv("LC_ALL", "C.UTF-8");
    qunsetenv("LANGUAGE");
}

void AfterApplication()
{
    // The application object ran setlocale(LC_ALL, ""); numbers written by
    // the C library must not follow the user's settings.
    std::setlocale(LC_NUMERIC, "C");
}

int RunTests(QObject& testObject, int argc, char** argv)
{
    return QTest::qExec(&testObject, argc, argv);
}

// The flag is kept beside the value because qgetenv() gives an empty array both for an unset
// variable and for one set to nothing.
ScopedUserLocale::ScopedUserLocale(const QByteArray& localeName)
    : m_previous(qgetenv("LC_ALL")), m_wasSet(qEnvironmentVariableIsSet("LC_ALL"))
{
    qputenv("LC_ALL", localeName);
}

ScopedUserLocale::~ScopedUserLocale()
{
    if (m_wasSet)
        qputenv("LC_ALL", m_previous);
    else
        qunsetenv("LC_ALL");
}

// The handler holds its own reference to the list, so recorder and handler append to and read one
// and the same object.
ErrorBoxRecorder::ErrorBoxRecorder() : m_messages(std::make_shared<QStringList>())
{
    SetErrorBoxHandler([messages = m_messages](const QString& text) { messages->append(text); });
}

ErrorBoxRecorder::~ErrorBoxRecorder() { SetErrorBoxHandler({}); }

QStringList ErrorBoxRecorder::take()
{
    // Swapping empties the shared list in place; giving m_messages a new list would leave the
    // handler appending to the old one.
    QStringList taken;
    taken.swap(*m_messages);
    return taken;
}

ModalWatchdog::ModalWatchdog()
{
    // The timer also fires inside the nested loop of a dialog's exec(), which is how a dialog gets
    // answered while the test is blocked in it.
    m_timer.setInterval(20);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { check(); });
    m_timer.start();
}

ModalWatchdog::~ModalWatchdog() = default;

void ModalWatchdog::expect(Answer answer) { m_answers.push_back(std::move(answer)); }

void ModalWatchdog::check()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == m_handled)
        return;
    // A progress dialog waits for no answer: the work it shows goes on and
    // closes it, whether or not it appeared in time to be seen.
    if (qobject_cast<QProgressDialog*>(modal) != nullptr)
        return;
    m_handled = modal;
    if (!m_answers.empty()) {
        // Taken off the queue before it runs, so pending() no longer counts it and the answer may
        // itself call expect() for a follow-up dialog.
        Answer answer = std::move(m_answers.front());
        m_answers.pop_front();
        answer(modal);
        return;
    }
    QString what = modal->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(modal))
        what += QStringLiteral(": ") + box->text();
    m_unexpected.append(what);
    const QByteArray message = "unexpected modal dialog \"" + what.toUtf8() + '"';
    QTest::qFail(message.constData(), __FILE__, __LINE__);
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}

RunFolder::RunFolder() : m_previousFolder(QDir::currentPath())
{
    QDir root(m_dir.path());
    for (const char* sub : {"image", "aide", "Ressources"})
        root.mkdir(QString::fromLatin1(sub));
    for (const QString& name : {kMotorPicture, kOpenBatteryPicture, kClosedBatteryPicture})
        setPicture(name, PictureFile::Jpeg);
    QDir::setCurrent(m_dir.path());
}

// This runs before m_dir is destroyed, so the process has left the folder by the time it is
// deleted.
RunFolder::~RunFolder() { QDir::setCurrent(m_previousFolder); }

QSize RunFolder::pictureSize(const QString& name)
{
    if (name == kMotorPicture)
        return {64, 32};
    if (name == kOpenBatteryPicture)
        return {48, 32};
    if (name == kClosedBatteryPicture)
        return {32, 48};
    return {16, 16};
}

void RunFolder::setPicture(const QString& name, PictureFile content)
{
    const QString file = m_dir.filePath(QStringLiteral("image/") + name);
    QFile::remove(file);
    switch (content) {
    case PictureFile::Jpeg: {
        QImage image(pictureSize(name), QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        // The temporary painter ends with this statement, before the image is saved. For the 64 by
        // 32 motor picture, columns 0 to 31 turn yellow.
        QPainter(&image).fillRect(0, 0, image.width() / 2, image.height(), Qt::yellow);
        if (!image.save(file, "JPEG"))
            qFatal("cannot write the test picture %s", qPrintable(file));
        break;
    }
    case PictureFile::NotJpeg: {
        QFile text(file);
        if (!text.open(QIODevice::WriteOnly) || text.write("not a picture\n") < 0)
            qFatal("cannot write %s", qPrintable(file));
        break;
    }
    case PictureFile::Empty: {
        QFile empty(file);
        if (!empty.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(file));
        break;
    }
    case PictureFile::Missing:
        break;
    }
}

}  // namespace ardemix::uitest
