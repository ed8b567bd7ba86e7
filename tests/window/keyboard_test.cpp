// The bench from the keyboard alone: Tab follows the panels, the focused
// slider shows it, and F10 opens the menus of every window with a menu bar.
#include <QMenuBar>
#include <QScrollBar>
#include <QTableWidget>
#include <algorithm>
#include <memory>

#include "testbench.h"
#include "programwindows.h"
#include "textcolours.h"
#include "uitest.h"

using namespace ardemix;
using namespace ardemix::uitest;

class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_fixture = std::make_unique<UiFixture>(); }
    void cleanup()
    {
        QVERIFY(m_fixture->errors().messages().isEmpty());
        m_fixture.reset();
    }

    void tabFollowsThePanels_data()
    {
        QTest::addColumn<QString>("supply");
        QTest::addColumn<QString>("order");
        QTest::addRow("stabilised") << "Alimentationstabilise1"
                                    << "RadioButton1 ScrollBar1 ScrollBar3 Edit5 ScrollBar4 ScrollBar2 LabeledEdit6 "
                                       "LabeledEdit3 LabeledEdit4 LabeledEdit1 LabeledEdit2 RadioButton1";
        QTest::addRow("battery") << "batterie1"
                                 << "RadioButton1 ScrollBar1 ScrollBar3 Edit5 RadioButton3 "
                                    "LabeledEdit3 LabeledEdit4 LabeledEdit1 LabeledEdit2 RadioButton1";
    }

    void tabFollowsThePanels()
    {
        QFETCH(QString, supply);
        QFETCH(QString, order);
        TestBench w;
        w.form().show();
        QVERIFY(QTest::qWaitForWindowActive(&w.form()));
        w.perform(supply);
        w.radio(QStringLiteral("RadioButton1"))->setFocus();
        QStringList visited{QApplication::focusWidget()->objectName()};
        for (int i = 1; i < order.split(QLatin1Char(' ')).size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited.join(QLatin1Char(' ')), order);
    }

    // Focused, the slider is framed and its thumb outlined; unfocused, it is
    // drawn exactly as before.
    void focusedSliderIsMarked()
    {
        TestBench w;
        w.form().show();
        QVERIFY(QTest::qWaitForWindowActive(&w.form()));
        QScrollBar* slider = w.slider(QStringLiteral("ScrollBar3"));
        w.radio(QStringLiteral("RadioButton1"))->setFocus();
        const QImage unfocused = slider->grab().toImage();
        slider->setFocus();
        QVERIFY(slider->hasFocus());
        const QImage focused = slider->grab().toImage();
        QVERIFY(focused != unfocused);
        // The thumb's outline in the text colour: dark pixels at its left end.
        int dark = 0;
        for (int y = 0; y < focused.height(); ++y)
            for (int x = 16; x < 40; ++x)
                dark += qGray(focused.pixel(x, y)) < 80 ? 1 : 0;
        QVERIFY2(dark >= 10, qPrintable(QString::number(dark)));
        w.radio(QStringLiteral("RadioButton1"))->setFocus();
        QCOMPARE(slider->grab().toImage(), unfocused);
    }

    void menuKeyOpensTheFirstMenu_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addRow("bench") << "Form1";
        QTest::addRow("notebook") << "NotebookWindow";
        QTest::addRow("resources") << "Form4";
    }

    void menuKeyOpensTheFirstMenu()
    {
        QFETCH(QString, window);
        ProgramWindows windows([] { return 0; });
        QMainWindow* shown = window == QLatin1String("Form1")            ? static_cast<QMainWindow*>(&windows.Bench)
                             : window == QLatin1String("NotebookWindow") ? static_cast<QMainWindow*>(&windows.Notebook)
                                                                         : static_cast<QMainWindow*>(&windows.Resources);
        shown->show();
        shown->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(shown));
        QVERIFY(shown->menuBar()->activeAction() == nullptr);
        QTest::keyClick(shown, Qt::Key_F10);
        QCOMPARE(shown->menuBar()->activeAction(), shown->menuBar()->actions().constFirst());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }

    // Alt+letter opens a menu, or runs a command that is a bar item; the
    // captions keep their text.
    void altLetterOpensAMenu_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<char>("letter");
        QTest::addColumn<QString>("item");
        // clang-format off
        QTest::addRow("supply")    << "Form1"          << 'C' << "Choix de l'alimentation";
        QTest::addRow("motor")     << "Form1"          << 'M' << "Choix du moteur";
        QTest::addRow("course")    << "Form1"          << 'O' << "Cours moteur";
        QTest::addRow("brake")     << "Form1"          << 'F' << "Frein à hystérésis";
        QTest::addRow("help")      << "Form1"          << 'I' << "Aide";
        QTest::addRow("notebook")  << "Form1"          << 'E' << "Relevés";
        QTest::addRow("resources") << "Form1"          << 'R' << "Ressources";
        QTest::addRow("its own")   << "NotebookWindow" << 'R' << "Relevés";
        // clang-format on
    }

    void altLetterOpensAMenu()
    {
        QFETCH(QString, window);
        QFETCH(char, letter);
        QFETCH(QString, item);
        ProgramWindows windows([] { return 0; });
        QMainWindow* shown = window == QLatin1String("Form1") ? static_cast<QMainWindow*>(&windows.Bench)
                                                              : static_cast<QMainWindow*>(&windows.Notebook);
        shown->show();
        shown->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(shown));
        QTest::keyClick(shown, Qt::Key(letter), Qt::AltModifier);
        QAction* target = nullptr;
        for (QAction* action : shown->menuBar()->actions())
            if (action->text() == item)
                target = action;
        QVERIFY(target != nullptr);
        if (target->menu() != nullptr) {
            QCOMPARE(shown->menuBar()->activeAction(), target);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else {
            // "Ressources" shows the resources browser.
            QVERIFY(windows.Resources.isVisible());
        }
    }

    // From a focused slider, F10 and the arrows walk every item of the bar,
    // the commands on the bar included, both ways round; no key pressed
    // while the bar is walked moves the slider; Escape gives it back.
    void arrowsWalkEveryItemOfTheBar()
    {
        ProgramWindows windows([] { return 0; });
        BenchWindow& form = windows.Bench;
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.findChild<QAction*>(QStringLiteral("Alimentationstabilise1"))->trigger();
        form.findChild<QAction*>(QStringLiteral("Moteurn11"))->trigger();
        QScrollBar* slider = form.slider(BenchWindow::Slider::CoarseVoltage);
        form.moveSlider(BenchWindow::Slider::CoarseVoltage, 60);
        slider->setFocus();
        QVERIFY(slider->hasFocus());
        const std::string voltmeter = form.lastReadout().VoltmeterText;

        QStringList items;
        for (const QAction* item : form.menuBar()->actions())
            items << item->text();
        QVERIFY(items.contains(QStringLiteral("Ressources")));
        QMenuBar* bar = form.menuBar();
        const auto press = [](Qt::Key key) { QTest::keyClick(KeyTarget(), key); };
        press(Qt::Key_F10);
        for (const Qt::Key direction : {Qt::Key_Right, Qt::Key_Left}) {
            QStringList walked;
            for (qsizetype i = 0; i < items.size(); ++i) {
                QVERIFY2(bar->activeAction() != nullptr, qPrintable(walked.join(QLatin1Char('|'))));
                walked << bar->activeAction()->text();
                // A command of the bar has no menu to take the keys: these
                // would move the slider if they reached it.
                if (bar->activeAction()->menu() == nullptr)
                    for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_Home, Qt::Key_End})
                        press(key);
                press(direction);
            }
            // Leftwards from the first item: the first, then the last, and on.
            QStringList expected = items;
            if (direction == Qt::Key_Left) {
                std::rotate(expected.begin(), expected.begin() + 1, expected.end());
                std::reverse(expected.begin(), expected.end());
            }
            QCOMPARE(walked, expected);
            QCOMPARE(bar->activeAction()->text(), items.constFirst());
        }
        QCOMPARE(slider->value(), 60);
        QCOMPARE(form.lastReadout().VoltmeterText, voltmeter);

        // Escape closes the menu, a second one leaves the bar; the slider
        // has the keys again.
        press(Qt::Key_Escape);
        if (bar->activeAction() != nullptr)
            press(Qt::Key_Escape);
        QVERIFY(bar->activeAction() == nullptr);
        QTRY_VERIFY(slider->hasFocus());
        press(Qt::Key_Right);
        QCOMPARE(slider->value(), 61);

        // Return on a command of the bar runs it.
        press(Qt::Key_F10);
        while (bar->activeAction()->text() != QStringLiteral("Ressources"))
            press(Qt::Key_Left);
        press(Qt::Key_Return);
        QVERIFY(windows.Resources.isVisible());
        QVERIFY(bar->activeAction() == nullptr);
        form.setCloseQuestion([] { return true; });
    }

    // The Alt letters are underlined while Alt is held and while the bar is
    // walked; the rest of the time the bar is drawn as designed.
    void altLettersUnderlinedOnlyWhenAsked()
    {
        ProgramWindows windows([] { return 0; });
        BenchWindow& form = windows.Bench;
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QMenuBar* bar = form.menuBar();
        const QImage atRest = bar->grab().toImage();
        QTest::keyPress(&form, Qt::Key_Alt);
        const QImage held = bar->grab().toImage();
        QTest::keyRelease(&form, Qt::Key_Alt);
        QCOMPARE(bar->grab().toImage(), atRest);
        // "Choix de l'alimentation" is Alt+C: a line under its first letter,
        // dark pixels in a row below the text where there were none.
        QVERIFY(held != atRest);
        const QRect first = bar->actionGeometry(bar->actions().constFirst());
        const auto longestDarkRun = [&](const QImage& image, int y) {
            int run = 0, longest = 0;
            for (int x = first.left(); x < first.left() + 20; ++x) {
                run = qGray(image.pixel(x, y)) < 128 ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            return longest;
        };
        int underlineRows = 0;
        for (int y = first.center().y(); y <= first.bottom(); ++y)
            if (longestDarkRun(held, y) >= 5 && longestDarkRun(atRest, y) == 0)
                ++underlineRows;
        QVERIFY(underlineRows >= 1 && underlineRows <= 2);

        QTest::keyClick(&form, Qt::Key_F10);
        QVERIFY(bar->grab().toImage() != atRest);
        QTest::keyClick(KeyTarget(), Qt::Key_Escape);
        if (bar->activeAction() != nullptr)
            QTest::keyClick(KeyTarget(), Qt::Key_Escape);
        QCOMPARE(bar->grab().toImage(), atRest);
    }

    // In the notebook the focus is ringed on the button and on the table,
    // even before any cell is current and when it came by a click.
    void focusRingOnTheNotebook_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addRow("button") << "NoteButton";
        QTest::addRow("table") << "NotebookTable";
        QTest::addRow("series") << "SeriesPicker";
    }

    void focusRingOnTheNotebook()
    {
        QFETCH(QString, control);
        ProgramWindows windows([] { return 0; });
        NotebookWindow& notebook = windows.Notebook;
        notebook.show();
        notebook.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&notebook));
        auto* target = notebook.findChild<QWidget*>(control);
        QVERIFY(target != nullptr);
        const QRect place(target->mapTo(&notebook, QPoint(0, 0)), target->size());
        notebook.findChild<QWidget*>(control == QLatin1String("NoteButton") ? QStringLiteral("SeriesPicker")
                                                                          : QStringLiteral("NoteButton"))
            ->setFocus(Qt::MouseFocusReason);
        const QImage before = notebook.grab().toImage();
        target->setFocus(Qt::MouseFocusReason);
        QVERIFY(target->hasFocus());
        const QImage after = notebook.grab().toImage();
        // A ring just outside the control, on its four sides, standing out
        // 3:1 from the window where there was only the window before.
        const QColor window = notebook.palette().color(QPalette::Window);
        const QPoint sides[] = {{place.left() - 1, place.center().y()}, {place.right() + 1, place.center().y()},
                                {place.center().x(), place.top() - 1}, {place.center().x(), place.bottom() + 1}};
        for (const QPoint& p : sides) {
            QVERIFY2(ContrastRatio(QColor(after.pixel(p)), window) >= 3,
                     qPrintable(QStringLiteral("%1,%2 %3").arg(p.x()).arg(p.y()).arg(QColor(after.pixel(p)).name())));
            QVERIFY(after.pixel(p) != before.pixel(p));
        }
        windows.Bench.setCloseQuestion([] { return true; });
    }

    // Tab leaves the table (the arrows move inside it), and Alt+S reaches
    // the series picker from anywhere in the notebook.
    void tabLeavesTheNotebookTable()
    {
        ProgramWindows windows([] { return 0; });
        for (const char* choice : {"Alimentationstabilise1", "Moteurn11"})
            windows.Bench.findChild<QAction*>(QString::fromLatin1(choice))->trigger();
        NotebookWindow& notebook = windows.Notebook;
        notebook.NoteMeasurement();
        notebook.NoteMeasurement();
        notebook.show();
        notebook.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&notebook));
        auto* table = notebook.findChild<QTableWidget*>(QStringLiteral("NotebookTable"));
        table->setFocus(Qt::TabFocusReason);
        table->setCurrentCell(0, 0);
        QTest::keyClick(table, Qt::Key_Right);
        QCOMPARE(table->currentColumn(), 1);  // the arrows stay inside
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY2(QApplication::focusWidget() != table, "Tab stayed in the table");
        // Round the whole window and back to the table: every control reached.
        QStringList visited;
        for (int i = 0; i < 6 && QApplication::focusWidget() != table; ++i) {
            visited << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QVERIFY(visited.contains(QStringLiteral("NoteButton")));
        QVERIFY(visited.contains(QStringLiteral("SeriesPicker")));
        QCOMPARE(QApplication::focusWidget(), table);
        QTest::keyClick(table, Qt::Key_Backtab);
        QVERIFY(QApplication::focusWidget() != table);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("SeriesPicker"));
        windows.Bench.setCloseQuestion([] { return true; });
    }

private:
    // Where a key goes: the open menu, else the focused widget.
    static QWidget* KeyTarget()
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            return popup;
        return QApplication::focusWidget();
    }

    std::unique_ptr<UiFixture> m_fixture;
};

ARDEMIX_UITEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
