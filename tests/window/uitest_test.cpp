// The widget-test fixture itself: what the window tests rely on.
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "errorbox.h"
#include "uitest.h"

using namespace ardemix;
using namespace ardemix::uitest;

// Checks the helpers the window tests lean on: the temporary run folder, the error box recorder,
// the watchdog that answers modal dialogs and the locale override. Each test slot makes the
// helpers it needs as locals, so their destructors are under test too. Where cleanup matters, an
// inner block ends the helper's life before the last checks run.
class UiTestTest : public QObject {
    Q_OBJECT

private slots:
    void runFolderIsCurrentAndHoldsThePictures();
    void pictureContents_data();
    void pictureContents();
    void errorBoxIsRecorded();
    void expectedDialogIsAnswered();
    void scopedUserLocale();
};

void UiTestTest::runFolderIsCurrentAndHoldsThePictures()
{
    // Declared outside the block so that the path can still be examined once RunFolder is
    // destroyed.
    QString folder;
    {
        RunFolder run;
        folder = run.path();
        // Canonical paths on both sides, since a temporary folder may be reached through a
        // symbolic link.
        QCOMPARE(QDir::current().canonicalPath(), QDir(folder).canonicalPath());
        for (const char* sub : {"image", "aide", "Ressources"})
            QVERIFY(QFileInfo(QString::fromLatin1(sub)).isDir());
        const QImage motor(QStringLiteral("image/moteur.jpg"));
        QCOMPARE(motor.size(), RunFolder::pictureSize(kMotorPicture));
    }
    QVERIFY(!QFileInfo::exists(folder));
    // The folder is gone, so its canonical path is empty. Were it still the current one, both
    // sides would be empty and the check would fail.
    QVERIFY(QDir::current().canonicalPath() != QDir(folder).canonicalPath());
}

void UiTestTest::pictureContents_data()
{
    QTest::addColumn<PictureFile>("content");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("decodes");
    // A size of -1 means the size is not compared; only the empty file has an exact one, 0.
    QTest::newRow("jpeg")     << PictureFile::Jpeg    << true  << qint64(-1) << true;
    QTest::newRow("not-jpeg") << PictureFile::NotJpeg << true  << qint64(-1) << false;
    QTest::newRow("empty")    << PictureFile::Empty   << true  << qint64(0)  << false;
    QTest::newRow("missing")  << PictureFile::Missing << false << qint64(-1) << false;
}

void UiTestTest::pictureContents()
{
    QFETCH(PictureFile, content);
    QFETCH(bool, exists);
    QFETCH(qint64, size);
    QFETCH(bool, decodes);
    RunFolder run;
    run.setPicture(kClosedBatteryPicture, content);
    const QFileInfo file(QStringLiteral("image/batF.jpg"));
    QCOMPARE(file.exists(), exists);
    if (size >= 0)
        QCOMPARE(file.size(), size);
    QCOMPARE(!QImage(file.filePath(), "JPEG").isNull(), decodes);
}

void UiTestTest::errorBoxIsRecorded()
{
    ErrorBoxRecorder errors;
    RunHandler([] { throw HandlerError("Impossible d'ouvrir le fichier image/batF.jpg"); });
    // A handler that returns normally must record nothing: the list below holds a single message,
    // with the full stop added.
    RunHandler([] {});
    QCOMPARE(errors.take(), QStringList{QStringLiteral("Impossible d'ouvrir le fichier image/batF.jpg.")});
    // take() has to empty the record as well as return it.
    QVERIFY(errors.messages().isEmpty());
}

void UiTestTest::expectedDialogIsAnswered()
{
    ModalWatchdog watchdog;
    QString seen;
    // Registered before the question opens, because QMessageBox::question blocks until the box is
    // answered.
    watchdog.expect([&seen](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        // On failure this leaves the lambda only, not the test.
        QVERIFY(box != nullptr);
        seen = box->text();
        box->button(QMessageBox::No)->click();
    });
    const auto answer = QMessageBox::question(nullptr, QStringLiteral("t"), QStringLiteral("Encore?"));
    QCOMPARE(answer, QMessageBox::No);
    QCOMPARE(seen, QStringLiteral("Encore?"));
    QCOMPARE(watchdog.pending(), 0);
    QVERIFY(watchdog.unexpected().isEmpty());
}

void UiTestTest::scopedUserLocale()
{
    const QByteArray before = qgetenv("LC_ALL");
    {
        ScopedUserLocale french("fr_FR.UTF-8");
        QCOMPARE(qgetenv("LC_ALL"), QByteArray("fr_FR.UTF-8"));
    }
    QCOMPARE(qgetenv("LC_ALL"), before);
}

ARDEMIX_UITEST_MAIN(UiTestTest)
#include "uitest_test.moc"
