// Qt's own dialogs speak French: the file dialog the notebook's exports
// use, under a French user's settings.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "qtfrench.h"
#include "uitest.h"

using namespace ardemix;
using namespace ardemix::uitest;

// Each test gets a fresh UiFixture, which supplies the run folder and the watchdog. The dialog
// under test blocks its caller, so it is read and dismissed from a callback handed to the watchdog
// beforehand, and the collected texts are compared once the call has returned.
class QtFrenchTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_fixture = std::make_unique<UiFixture>(); }
    // Dialogs that no test announced fail the test here. The question is put before the reset
    // because the watchdog belongs to the fixture.
    void cleanup()
    {
        QCOMPARE(m_fixture->watchdog().unexpected(), QStringList());
        m_fixture.reset();
    }

    void saveDialogSpeaksFrench()
    {
        // The process runs with LANG=fr_FR.UTF-8 (see main below).
        QCOMPARE(QLocale::system().language(), QLocale::French);
        QVERIFY2(InstallQtFrench(*qApp), "Qt's French catalogue (qt6-translations-l10n) is not installed");

        QStringList buttons;
        QStringList labels;
        bool isWidgetDialog = false;
        // Registered before getSaveFileName(), which does not return until the dialog closes. The
        // callback just gathers texts; the comparisons wait until the dialog is gone.
        m_fixture->watchdog().expect([&](QWidget* dialog) {
            isWidgetDialog = qobject_cast<QFileDialog*>(dialog) != nullptr;
            for (const QAbstractButton* button : dialog->findChild<QDialogButtonBox*>()->buttons())
                buttons << button->text();
            for (const QLabel* label : dialog->findChildren<QLabel*>())
                if (!label->text().isEmpty())
                    labels << label->text();
            // A rejected file dialog makes getSaveFileName() return an empty string, checked
            // below.
            static_cast<QDialog*>(dialog)->reject();
        });
        // As the notebook asks for its exports' file names.
        const QString chosen = QFileDialog::getSaveFileName(nullptr, QStringLiteral("Exporter le relevé"),
                                                            m_fixture->runFolder().path(),
                                                            QStringLiteral("Fichiers CSV (*.csv)"));
        QVERIFY(chosen.isEmpty());
        QCOMPARE(m_fixture->watchdog().pending(), 0);
        QVERIFY(isWidgetDialog);
        // Sorted because the order of the buttons follows the platform's layout and the order of
        // the labels follows the widget tree; neither matters here.
        buttons.sort();
        QCOMPARE(buttons, (QStringList{QStringLiteral("&Enregistrer"), QStringLiteral("Annuler")}));
        labels.sort();
        QCOMPARE(labels, (QStringList{QStringLiteral("&Nom de fichier :"), QStringLiteral("Fichiers de type :"),
                                      QStringLiteral("Voir dans :")}));
    }

private:
    std::unique_ptr<UiFixture> m_fixture;
};

int main(int argc, char** argv)
{
    PrepareProcess();
    // A French user: the fixture's neutral locale gives way to the user's.
    qputenv("LC_ALL", "fr_FR.UTF-8");
    // Both variables are set before QApplication exists, so that Qt starts with the French locale.
    // LC_ALL takes precedence over LANG.
    qputenv("LANG", "fr_FR.UTF-8");
    QApplication app(argc, argv);
    AfterApplication();
    QtFrenchTest tests;
    return RunTests(tests, argc, argv);
}

#include "qtfrench_test.moc"
