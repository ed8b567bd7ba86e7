// The application's error box: its text, its title, its look, and the one
// catch point through which every user event runs.
#include <QAbstractButton>
#include <QMessageBox>

#include "errorbox.h"
#include "uitest.h"

using namespace ardemix;
using namespace ardemix::uitest;

class ErrorBoxTest : public QObject {
    Q_OBJECT

private slots:
    void text_data();
    void text();
    void title();
    void theBoxItself();
    void runHandlerCatchesAndGoesOn();
};

// A full stop is added when the last character sorts after the full stop.
void ErrorBoxTest::text_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter")       << "Erreur JPEG #53"          << "Erreur JPEG #53.";
    QTest::newRow("full stop")    << "Fin."                     << "Fin.";
    QTest::newRow("double quote") << "chemin : \"/x\""          << "chemin : \"/x\"";
    QTest::newRow("comma")        << "a,"                       << "a,";
    QTest::newRow("hyphen")       << "a-"                       << "a-";
    QTest::newRow("slash")        << "image/"                   << "image/.";
    QTest::newRow("digit")        << "a1"                       << "a1.";
    QTest::newRow("accent")       << QString::fromUtf8("échoué") << QString::fromUtf8("échoué.");
    QTest::newRow("empty")        << ""                         << "";
}

void ErrorBoxTest::text()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ErrorBoxText(message), shown);
}

// The program file's name up to its first full stop, letters after the
// first in lower case: this test program's own name.
void ErrorBoxTest::title() { QCOMPARE(ApplicationTitle(), QStringLiteral("errorbox_test")); }

void ErrorBoxTest::theBoxItself()
{
    ModalWatchdog watchdog;
    bool seen = false;
    watchdog.expect([&seen](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box != nullptr);
        seen = true;
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->windowTitle(), ApplicationTitle());
        QCOMPARE(box->text(), QStringLiteral("Impossible d'ouvrir le fichier image/batF.jpg."));
        QCOMPARE(box->buttons().size(), 1);
        QCOMPARE(box->buttons().front()->text(), QStringLiteral("OK"));
        box->buttons().front()->click();
    });
    ShowErrorBox(QStringLiteral("Impossible d'ouvrir le fichier image/batF.jpg"));
    QVERIFY(seen);
}

void ErrorBoxTest::runHandlerCatchesAndGoesOn()
{
    ErrorBoxRecorder errors;
    QStringList done;
    RunHandler([&] {
        done << QStringLiteral("first");
        throw HandlerError("Erreur JPEG #53");
    });
    RunHandler([&] { done << QStringLiteral("next event"); });
    QCOMPARE(done, (QStringList{QStringLiteral("first"), QStringLiteral("next event")}));
    QCOMPARE(errors.take(), QStringList{QStringLiteral("Erreur JPEG #53.")});
}

ARDEMIX_UITEST_MAIN(ErrorBoxTest)
#include "errorbox_test.moc"
