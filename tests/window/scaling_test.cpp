// The windows at the scales students' screens have (run under Xvfb: twice
// the scale on 2560 x 1600, one and a half on 1920 x 1080, the design's on a
// 1366 x 768 laptop; QT_SCALE_FACTOR gives the scale): the bench wholly on
// the screen, centred on its available area, every text in an outline font
// that fits its box (at the design's scale, the design's font); every
// dialog's texts whole; the notebook beside the bench, both in sight.
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QSaveFile>
#include <QAbstractButton>
#include <QDialog>
#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QTableView>
#include <memory>

#include "benchfont.h"
#include "programwindows.h"
#include <QStatusBar>
#include "benchpanel.h"
#include "uitest.h"

using namespace ardemix;
using namespace ardemix::uitest;

// The time limit of a wait on the X server (a window exposed, the bridge to
// the screen reader connected): the answer comes from other processes, which
// a loaded machine may run late. The waits end as soon as their condition
// holds; the limit only stops a test that would otherwise hang.
constexpr int kXServerWaitMs = 60000;

namespace {

// The scale the test runs at, as the environment sets it.
double ExpectedScale()
{
    bool ok = false;
    const double scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? scale : 1.0;
}

// The texts of `window` that do not fit where they are drawn: a label or a
// button narrower than its text (or, wrapped, shorter), or any widget
// reaching outside its parent.
QStringList CutTexts(QWidget& window)
{
    QStringList cut;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // Widgets of no size draw nothing (the screen reader's announcer).
        if (!w->isVisibleTo(&window) || qobject_cast<QMenu*>(w) != nullptr || w->size().isEmpty())
            continue;
        const QString name = window.objectName() + QLatin1Char('/') + w->objectName();
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty() && label->pixmap().isNull()) {
            const QRect room = label->contentsRect();
            const bool fits = label->wordWrap() ? label->heightForWidth(room.width()) <= room.height()
                                                : label->sizeHint().width() <= label->width();
            if (!fits)
                cut << name + QStringLiteral(" « ") + label->text() + QStringLiteral(" »");
        } else if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty()) {
            if (button->fontMetrics().horizontalAdvance(button->text().remove(QLatin1Char('&'))) > button->width())
                cut << name + QStringLiteral(" « ") + button->text() + QStringLiteral(" »");
        }
        if (QWidget* parent = w->parentWidget(); parent != nullptr && !w->isWindow())
            if (!parent->rect().contains(w->geometry()))
                cut << name + QStringLiteral(" outside ") + parent->objectName();
    }
    return cut;
}

}  // namespace

class ScalingTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_fixture = std::make_unique<UiFixture>(); }
    void cleanup()
    {
        QVERIFY(m_fixture->errors().messages().isEmpty());
        m_fixture.reset();
    }

    void wholeWindowOnTheScreenInOutlineFonts()
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        QCOMPARE(screen->devicePixelRatio(), ExpectedScale());
        QCOMPARE(AtDesignScale(), ExpectedScale() == 1.0);
        ProgramWindows windows([] { return 0; });
        BenchWindow& form = windows.Bench;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form, kXServerWaitMs));

        // On the screen, centred on its available area.
        const QRect area = screen->availableGeometry();
        QVERIFY2(area.contains(form.frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(form.frameGeometry().x()).arg(form.frameGeometry().y())
                                .arg(form.width()).arg(form.height())));
        QVERIFY(qAbs(form.frameGeometry().center().x() - area.center().x()) <= 1);
        QVERIFY(qAbs(form.frameGeometry().center().y() - area.center().y()) <= 1);

        // Every text in an outline font, fitting where it is drawn.
        int texts = 0;
        for (QWidget* w : form.findChildren<QWidget*>()) {
            QString text;
            if (auto* panel = qobject_cast<BenchPanel*>(w))
                text = panel->caption().trimmed();
            else if (auto* label = qobject_cast<QLabel*>(w))
                text = label->text();
            else if (auto* radio = qobject_cast<QRadioButton*>(w))
                text = radio->text();
            else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QMenuBar*>(w))
                text = QStringLiteral("-");
            if (text.isEmpty())
                continue;
            ++texts;
            const QString family = QFontInfo(w->font()).family();
            if (!AtDesignScale())
                QVERIFY2(QFontDatabase::isScalable(family), qPrintable(w->objectName() + QLatin1String(": ") + family));
            if (auto* panel = qobject_cast<BenchPanel*>(w))
                QVERIFY2(QFontMetrics(w->font()).horizontalAdvance(text) <= panel->innerRect().width(),
                         qPrintable(w->objectName()));
            if (qobject_cast<QLabel*>(w) != nullptr && w->parentWidget() != nullptr)
                QVERIFY2(w->parentWidget()->rect().contains(w->geometry()), qPrintable(w->objectName()));
        }
        qInfo("%d texts", texts);
        QVERIFY2(texts > 30, qPrintable(QString::number(texts)));
        // The menus pop up in the application's font.
        if (!AtDesignScale())
            QVERIFY(QFontDatabase::isScalable(QFontInfo(QApplication::font()).family()));

        // Drawn at the scale's device pixels per design pixel.
        const QPixmap picture = form.grab();
        QCOMPARE(picture.size(), form.size() * ExpectedScale());
        QSaveFile out(QCoreApplication::applicationDirPath()
                      + QStringLiteral("/bench-window-%1x.png").arg(ExpectedScale()));
        QVERIFY(out.open(QIODevice::WriteOnly));
        QVERIFY(picture.save(&out, "PNG"));
        QVERIFY(out.commit());
        qInfo("window %dx%d at (%d, %d) on %dx%d, font %s %dpx, drawn to %s", form.width(), form.height(),
              form.frameGeometry().x(), form.frameGeometry().y(), area.width(), area.height(),
              qPrintable(form.font().family()), form.font().pixelSize(), qPrintable(out.fileName()));
    }

    // Every dialog the menus open, and the windows, with every text whole.
    void everyDialogsTextsFit()
    {
        ProgramWindows windows([] { return 0; });
        BenchWindow& form = windows.Bench;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form, kXServerWaitMs));
        QStringList cut;
        const auto inspect = [&](QWidget* dialog) {
            QVERIFY(QTest::qWaitForWindowExposed(dialog, kXServerWaitMs));
            cut << CutTexts(*dialog);
            qobject_cast<QDialog*>(dialog)->reject();
        };
        int seen = 0;
        for (const char* command : {"Aidesurlaide1", "Apropos1"}) {
            m_fixture->watchdog().expect([&](QWidget* dialog) {
                ++seen;
                inspect(dialog);
            });
            form.findChild<QAction*>(QString::fromLatin1(command))->trigger();
        }
        // The close question.
        m_fixture->watchdog().expect([&](QWidget* dialog) {
            ++seen;
            inspect(dialog);
        });
        QVERIFY(!BenchWindow::AskCloseConfirmation(&form, windows.Notebook.closeNote()));
        QCOMPARE(seen, 3);
        // The resources browser and the notebook.
        windows.Resources.show();
        QVERIFY(QTest::qWaitForWindowExposed(&windows.Resources, kXServerWaitMs));
        cut << CutTexts(windows.Resources);
        windows.Resources.hide();
        form.findChild<QAction*>(QStringLiteral("Ouvrirlereleve1"))->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(&windows.Notebook, kXServerWaitMs));
        cut << CutTexts(windows.Notebook);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        form.setCloseQuestion([] { return true; });
    }

    // Opened from the menu, the notebook sits beside the bench (or under
    // it), both wholly on the available area, and its table shows rows.
    void notebookBesideTheBench()
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen->availableGeometry();
        ProgramWindows windows([] { return 0; });
        BenchWindow& form = windows.Bench;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form, kXServerWaitMs));
        form.findChild<QAction*>(QStringLiteral("Ouvrirlereleve1"))->trigger();
        NotebookWindow& notebook = windows.Notebook;
        QVERIFY(QTest::qWaitForWindowExposed(&notebook, kXServerWaitMs));
        QTRY_VERIFY(area.contains(notebook.frameGeometry()));
        const QString places = QStringLiteral("bench %1,%2 %3x%4, notebook %5,%6 %7x%8 on %9x%10")
                                   .arg(form.frameGeometry().x()).arg(form.frameGeometry().y())
                                   .arg(form.frameGeometry().width()).arg(form.frameGeometry().height())
                                   .arg(notebook.frameGeometry().x()).arg(notebook.frameGeometry().y())
                                   .arg(notebook.frameGeometry().width()).arg(notebook.frameGeometry().height())
                                   .arg(area.width()).arg(area.height());
        qInfo("%s", qPrintable(places));
        QVERIFY2(area.contains(form.frameGeometry()), qPrintable(places));
        QVERIFY2(!form.frameGeometry().intersects(notebook.frameGeometry()), qPrintable(places));
        // The table has room for several rows, the status bar is on screen.
        auto* table = notebook.findChild<QTableView*>(QStringLiteral("NotebookTable"));
        QVERIFY(table != nullptr);
        const int rows = table->viewport()->height() / table->verticalHeader()->defaultSectionSize();
        QVERIFY2(rows >= 5, qPrintable(QString::number(rows)));
        QVERIFY(area.contains(notebook.statusBar()->mapToGlobal(notebook.statusBar()->rect().bottomRight())));

        // The screen as the student sees it, for the documentation.
        const QPixmap shot = screen->grabWindow(0);
        QSaveFile out(QCoreApplication::applicationDirPath()
                      + QStringLiteral("/layout-%1x%2-scale-%3.png").arg(screen->size().width() * ExpectedScale())
                            .arg(screen->size().height() * ExpectedScale()).arg(ExpectedScale()));
        QVERIFY(out.open(QIODevice::WriteOnly));
        QVERIFY(shot.save(&out, "PNG"));
        QVERIFY(out.commit());
        form.setCloseQuestion([] { return true; });
    }

private:
    std::unique_ptr<UiFixture> m_fixture;
};

int main(int argc, char** argv)
{
    PrepareProcess();
    QApplication app(argc, argv);
    AfterApplication();
    // As the program's entry does.
    QApplication::setFont(BenchFont());
    ScalingTest tests;
    return RunTests(tests, argc, argv);
}

#include "scaling_test.moc"
