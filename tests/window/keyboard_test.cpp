// The bench from the keyboard alone: Tab follows the panels, the focused
// slider shows it, and F10 opens the menus of every window with a menu bar.
#include <QMenuBar>
#include <memory>

#include "benchwindow.h"
#include "programwindows.h"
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
        BenchWindow w;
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
        BenchWindow w;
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
        QMainWindow* shown = window == QLatin1String("Form1")            ? static_cast<QMainWindow*>(&windows.Form1)
                             : window == QLatin1String("NotebookWindow") ? static_cast<QMainWindow*>(&windows.Notebook)
                                                                         : static_cast<QMainWindow*>(&windows.Form4);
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
        QMainWindow* shown = window == QLatin1String("Form1") ? static_cast<QMainWindow*>(&windows.Form1)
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
            QVERIFY(windows.Form4.isVisible());
        }
    }

private:
    std::unique_ptr<UiFixture> m_fixture;
};

ARDEMIX_UITEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
