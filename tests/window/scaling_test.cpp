// The windows at the scales students' screens have (run under Xvfb: twice
// the scale on 2560 x 1600, one and a half on 1920 x 1080, the design's on a
// 1366 x 768 laptop, and twice on that laptop; QT_SCALE_FACTOR gives the
// scale): the bench wholly on the screen, centred on its available area,
// every text in an outline font that fits its box (at the design's scale,
// the design's font), scrolling where the screen is smaller than its
// design, every control and menu still reached; every dialog's texts whole;
// the notebook beside the bench, both in sight, where the screen has room
// for both, else on the screen whole; the charts' texts whole.
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QSaveFile>
#include <QAbstractButton>
#include <QChartView>
#include <QDialog>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QTableView>
#include <memory>

#include "benchfont.h"
#include "notebookwindow.h"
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
        // A scroll area's content is larger than its view where the screen is small.
        const auto* scroll = w->parentWidget() != nullptr
                                 ? qobject_cast<QScrollArea*>(w->parentWidget()->parentWidget())
                                 : nullptr;
        if (QWidget* parent = w->parentWidget(); parent != nullptr && !w->isWindow() && !(scroll && scroll->widget() == w))
            if (!parent->rect().contains(w->geometry()))
                cut << name + QStringLiteral(" outside ") + parent->objectName();
    }
    return cut;
}

// The design's size of the bench window, menu bar included, with its frame:
// whether the screen's available area holds it.
bool DesignFits(BenchWindow& form)
{
    const QSize frame = form.frameGeometry().size() - form.size();
    const QSize design = QSize(792, 554 + form.menuBar()->height()) + frame;
    const QRect area = form.screen()->availableGeometry();
    return design.width() <= area.width() && design.height() <= area.height();
}

// The texts a chart draws (its title, its axes' titles and numbers) that
// the chart cut short for want of room.
QStringList CutChartTexts(QChartView& view, int& texts)
{
    QStringList cut;
    for (QGraphicsItem* item : view.chart()->scene()->items()) {
        QString text;
        if (auto* rich = dynamic_cast<QGraphicsTextItem*>(item))
            text = rich->toPlainText();
        else if (auto* plain = dynamic_cast<QGraphicsSimpleTextItem*>(item))
            text = plain->text();
        if (text.isEmpty() || !item->isVisible())
            continue;
        ++texts;
        if (text.contains(QChar(0x2026)) || text.contains(QLatin1String("...")))
            cut << view.objectName() + QStringLiteral(" « ") + text + QStringLiteral(" »");
        // Whole within the chart, not cut by its edge.
        const QRectF drawn = item->mapRectToScene(item->boundingRect());
        if (!view.chart()->sceneBoundingRect().contains(drawn))
            cut << view.objectName() + QStringLiteral(" « ") + text + QStringLiteral(" » past the edge");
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
        // Side by side or one over the other where the screen holds the
        // bench and the notebook at its least size; else the notebook takes
        // what the screen has, its content scrolling.
        const QSize frame = notebook.frameGeometry().size() - notebook.size();
        const QSize least = notebook.unscrolledMinimumSize() + frame;
        qInfo("least %dx%d", least.width(), least.height());
        const bool roomForBoth = area.width() >= form.frameGeometry().width() + least.width()
                                 || area.height() >= form.frameGeometry().height() + least.height();
        auto* table = notebook.findChild<QTableView*>(QStringLiteral("NotebookTable"));
        QVERIFY(table != nullptr);
        if (roomForBoth) {
            QVERIFY2(!form.frameGeometry().intersects(notebook.frameGeometry()), qPrintable(places));
            // The table has room for several rows.
            const int rows = table->viewport()->height() / table->verticalHeader()->defaultSectionSize();
            QVERIFY2(rows >= 5, qPrintable(QString::number(rows)));
        } else {
            QVERIFY2(!DesignFits(form), qPrintable(places));
            QCOMPARE(notebook.frameGeometry().size(), area.size().boundedTo(ProgramWindows::kNotebookPreferredSize + frame));
        }
        // The status bar is on screen.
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

    // The bench keeps its design's layout; on a screen smaller than it, it
    // scrolls inside the window, and Tab brings each control into view.
    void benchScrollsWhereTheScreenIsSmaller()
    {
        ProgramWindows windows([] { return 0; });
        BenchWindow& form = windows.Bench;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form, kXServerWaitMs));
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form, kXServerWaitMs));
        form.findChild<QAction*>(QStringLiteral("Alimentationstabilise1"))->trigger();
        auto* scroll = form.findChild<QScrollArea*>(QStringLiteral("ClientScroll"));
        QVERIFY(scroll != nullptr);
        QCOMPARE(scroll->widget()->size(), QSize(792, 554));
        const QRect area = form.screen()->availableGeometry();
        QVERIFY(area.contains(form.frameGeometry()));
        const bool fits = DesignFits(form);
        QCOMPARE(scroll->horizontalScrollBar()->isVisible() || scroll->verticalScrollBar()->isVisible(), !fits);
        if (fits)
            QCOMPARE(form.size(), QSize(792, 554 + form.menuBar()->height()));

        // Tab walks the controls round; each is wholly in view once focused.
        form.findChild<QWidget*>(QStringLiteral("RadioButton1"))->setFocus(Qt::TabFocusReason);
        QSet<QString> reached;
        for (int i = 0; i < 24; ++i) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus != nullptr);
            QVERIFY2(scroll->widget()->isAncestorOf(focus), qPrintable(focus->objectName()));
            reached << focus->objectName();
            const QRect inView(focus->mapTo(scroll->viewport(), QPoint(0, 0)), focus->size());
            QVERIFY2(scroll->viewport()->rect().contains(inView),
                     qPrintable(focus->objectName() + QStringLiteral(" at %1,%2 %3x%4 in %5x%6").arg(inView.x()).arg(inView.y()).arg(inView.width()).arg(inView.height()).arg(scroll->viewport()->width()).arg(scroll->viewport()->height())));
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        for (const char* control : {"RadioButton1", "ScrollBar3", "ScrollBar2", "LabeledEdit6", "LabeledEdit3",
                                    "LabeledEdit2"})
            QVERIFY2(reached.contains(QLatin1String(control)), control);
        form.setCloseQuestion([] { return true; });
    }

    // Every item of the bench's menu bar is reached: by the mouse on the
    // bar or behind its extension button, and from the keyboard (F10, then
    // Right), each menu opening wholly on the screen.
    void everyMenuReached()
    {
        ProgramWindows windows([] { return 0; });
        BenchWindow& form = windows.Bench;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form, kXServerWaitMs));
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form, kXServerWaitMs));
        QMenuBar* bar = form.menuBar();
        const QList<QAction*> items = bar->actions();
        QVERIFY(items.size() >= 10);
        auto* extension = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
        int behindExtension = 0;
        for (QAction* item : items) {
            const QRect place = bar->actionGeometry(item);
            if (place.isEmpty() || !bar->rect().contains(place) || (extension && extension->isVisible()
                                                                   && place.intersects(extension->geometry())))
                ++behindExtension;
        }
        if (behindExtension > 0)
            QVERIFY(extension != nullptr && extension->isVisible());
        QCOMPARE(behindExtension > 0, !DesignFits(form));

        const QRect screen = form.screen()->geometry();
        const auto keyTarget = [&form]() -> QWidget* {
            if (QWidget* popup = QApplication::activePopupWidget())
                return popup;
            return QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &form;
        };
        QTest::keyClick(keyTarget(), Qt::Key_F10);
        for (QAction* item : items) {
            QTRY_COMPARE(bar->activeAction(), item);
            if (QMenu* menu = item->menu()) {
                QTRY_VERIFY2(menu->isVisible(), qPrintable(item->text()));
                QVERIFY2(screen.contains(menu->geometry()), qPrintable(item->text()));
            }
            QTest::keyClick(keyTarget(), Qt::Key_Right);
        }
        QTRY_COMPARE(bar->activeAction(), items.first());
        while (QApplication::activePopupWidget() != nullptr)
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTest::keyClick(keyTarget(), Qt::Key_Escape);
        form.setCloseQuestion([] { return true; });
    }

    // The four charts' titles, axis titles and numbers are drawn whole, in
    // the notebook as it opens beside the bench.
    void chartTextsWhole()
    {
        ProgramWindows windows([] { return 0; });
        BenchWindow& form = windows.Bench;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form, kXServerWaitMs));
        for (const char* command : {"Alimentationstabilise1", "Moteurn11"})
            form.findChild<QAction*>(QString::fromLatin1(command))->trigger();
        form.moveSlider(BenchWindow::Slider::CoarseVoltage, 60);
        form.findChild<QAction*>(QStringLiteral("Ouvrirlereleve1"))->trigger();
        NotebookWindow& notebook = windows.Notebook;
        QVERIFY(QTest::qWaitForWindowExposed(&notebook, kXServerWaitMs));
        notebook.SweepCoarseBrake(0, 110, 10);
        notebook.flushPendingRedraw();
        QTest::qWait(50);  // the charts lay out their texts when shown
        const QList<QChartView*> charts = notebook.findChildren<QChartView*>();
        QCOMPARE(charts.size(), 4);
        QStringList cut;
        int texts = 0;
        for (QChartView* chart : charts)
            cut << CutChartTexts(*chart, texts);
        // The notebook as the student sees it, for whoever checks by eye.
        QSaveFile out(QCoreApplication::applicationDirPath()
                      + QStringLiteral("/notebook-%1x%2-scale-%3.png").arg(notebook.screen()->size().width() * ExpectedScale())
                            .arg(notebook.screen()->size().height() * ExpectedScale()).arg(ExpectedScale()));
        QVERIFY(out.open(QIODevice::WriteOnly));
        QVERIFY(notebook.grab().save(&out, "PNG"));
        QVERIFY(out.commit());
        qInfo("%d chart texts, charts %dx%d", texts, charts.front()->width(), charts.front()->height());
        QVERIFY2(texts >= 4 * 8, qPrintable(QString::number(texts)));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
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
