// The bench window as it opens: texts, states, layout, captions, colours,
// menus and fonts; closing it; the commands that open other windows.
#include <QDir>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QSignalSpy>

#include "benchfont.h"
#include "testbench.h"
#include "documentlauncher.h"
#include "fourthmotor.h"
#include "programwindows.h"
#include "uitest.h"

using namespace ardemix;
using namespace ardemix::uitest;

namespace {
// Exact RGB values that colours_data() expects in the widgets' palettes.
const QColor kReadout(152, 209, 192);
const QColor kHeadline(179, 216, 234);
const QColor kCream(255, 251, 240);
const QColor kSilver(192, 192, 192);
const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);
}  // namespace

class BenchWindowWindowTest : public QObject {
    Q_OBJECT

private slots:
    // A new fixture for each test function and each data row, so dialogs expected or errors logged
    // in one cannot reach the next.
    void init() { m_fixture = std::make_unique<UiFixture>(); }
    void cleanup()
    {
        // A test that passed its own checks still fails here if the program reported an error
        // meanwhile.
        QVERIFY(m_fixture->errors().messages().isEmpty());
        m_fixture.reset();
    }

    void startupReadouts_data();
    void startupReadouts();
    void startupStates();
    void folderPaths_data();
    void folderPaths();
    void windowSizeAndCentring();
    void geometry_data();
    void geometry();
    void unitLabelsSitAboveTheirBoxes_data();
    void unitLabelsSitAboveTheirBoxes();
    void captions_data();
    void captions();
    void colours_data();
    void colours();
    void everyCaptionFitsItsBox();
    void fonts();
    void sliders_data();
    void sliders();
    void menuBar();
    void menuCommands_data();
    void menuCommands();
    void instrumentsHaveSpokenNames();
    void decimalSeparator_data();
    void decimalSeparator();
    void closeQuestionInjected_data();
    void closeQuestionInjected();
    void sessionEndAsksOnce_data();
    void sessionEndAsksOnce();
    void closeQuestionDialog_data();
    void closeQuestionDialog();
    void closeQuestionCentredOnTheScreen();
    void closingEndsTheProgramWithTheBrowserOpen();
    void documentCommands_data();
    void documentCommands();
    void aMotorAddedToTheCatalogue();
    void resourcesCommand();
    void programIcon();
    void dialogCommands_data();
    void dialogCommands();
    void renderWindow_data();
    void renderWindow();

private:
    std::unique_ptr<UiFixture> m_fixture;
};

void BenchWindowWindowTest::startupReadouts_data()
{
    // Speed and torque are shown as whole numbers, the other readings with two decimals, and this
    // holds at zero as well.
    QTest::addColumn<QString>("readout");
    QTest::addColumn<QString>("text");
    QTest::newRow("tachometer") << "LabeledEdit2" << "0";
    QTest::newRow("brake")      << "Edit5"        << "0.00";
    QTest::newRow("ammeter")    << "LabeledEdit3" << "0.00";
    QTest::newRow("voltmeter")  << "LabeledEdit1" << "0.00";
    QTest::newRow("supply")     << "LabeledEdit6" << "0.00";
    QTest::newRow("torque")     << "LabeledEdit4" << "0";
}

void BenchWindowWindowTest::startupReadouts()
{
    QFETCH(QString, readout);
    QFETCH(QString, text);
    TestBench w;
    QCOMPARE(w.text(readout), text);
}

void BenchWindowWindowTest::startupStates()
{
    TestBench w;
    // The bench starts in brake mode with the battery contact open; the tests that name neither
    // radio button rely on this.
    QVERIFY(w.radio("RadioButton1")->isChecked());
    QVERIFY(!w.radio("RadioButton2")->isChecked());
    QVERIFY(w.radio("RadioButton3")->isChecked());
    QVERIFY(!w.radio("RadioButton4")->isChecked());
    QVERIFY(w.panel("Panel15")->isEnabled());
    // Until a supply is chosen the plain "Alimentation" strip stands where the panels of the two
    // supplies come up. isHidden() reads a widget's own flag, so it works on a window that was
    // never shown, where isVisible() would be false throughout.
    QVERIFY(!w.panel("Panel36")->isHidden());
    QVERIFY(w.panel("Panel13")->isHidden());
    QVERIFY(w.panel("Panel31")->isHidden());
    QVERIFY(!w.panel("Panel17")->isHidden());
    QVERIFY(w.panel("Panel20")->isHidden());
    for (const char* bar : {"ScrollBar1", "ScrollBar2", "ScrollBar3", "ScrollBar4"})
        QCOMPARE(w.slider(QString::fromLatin1(bar))->value(), 0);
    QVERIFY(w.find<QLabel>("Image1")->pixmap().isNull());
    // 0 means nothing chosen; the motors count from 1.
    QCOMPARE(w.bench().SupplyKind, 0);
    QCOMPARE(w.bench().MotorIndex, 0);
    // The errors are drawn at start-up, and only then.
    QCOMPARE(w.bench().AmmeterError, 0.0L);
    // Building the window must not run a command handler, so the step log starts empty.
    QVERIFY(w.takeSteps().isEmpty());
}

void BenchWindowWindowTest::folderPaths_data()
{
    QTest::addColumn<bool>("atRoot");
    QTest::newRow("run folder") << false;
    QTest::newRow("root")       << true;
}

void BenchWindowWindowTest::folderPaths()
{
    QFETCH(bool, atRoot);
    // The window reads the current folder while it is built. The folder is therefore changed
    // before TestBench is created and put back right after, before a failing comparison can leave
    // the test early.
    const QString before = QDir::currentPath();
    if (atRoot)
        QDir::setCurrent(QStringLiteral("/"));
    const QString folder = QDir::currentPath();
    TestBench w;
    QDir::setCurrent(before);
    QCOMPARE(w.form().ResourcesPath, folder);
    // The folder and "/Ressources" are simply joined. The root already is "/", hence the two
    // slashes there.
    QCOMPARE(w.form().ResourcesHome, atRoot ? QStringLiteral("//Ressources") : folder + QStringLiteral("/Ressources"));
}

void BenchWindowWindowTest::windowSizeAndCentring()
{
    TestBench w;
    BenchWindow& form = w.form();
    // Equal minimum and maximum sizes are what make the window impossible to resize; the resize()
    // at the end of the test relies on it.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QCOMPARE(w.find<QWidget>(QStringLiteral("ClientArea"))->size(), QSize(792, 554));
    // The fixed part of the title is 42 characters long, with "à" counting as one because the text
    // is decoded from UTF-8 first. What follows is only checked for its " par " and the final full
    // stop.
    QCOMPARE(form.windowTitle().left(42), QString::fromUtf8("Simulation de Ardemix à aimants permanents"));
    QVERIFY(form.windowTitle().contains(QLatin1String(" par ")));
    QVERIFY(form.windowTitle().endsWith(QLatin1Char('.')));
    // Put near the corner first, so that a centred window can only come from what show() does.
    form.move(3, 5);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QRect screen = form.screen()->availableGeometry();
    // One pixel of slack, since halving an odd width or height rounds.
    QVERIFY2(std::abs(form.frameGeometry().center().x() - screen.center().x()) <= 1, "not centred across");
    QVERIFY2(std::abs(form.frameGeometry().center().y() - screen.center().y()) <= 1, "not centred down");
    // The screen holds the design: the client area is the window's, unscrolled.
    QCOMPARE(form.centralWidget()->size(), QSize(792, 554));
    const QSize shown = form.size();
    // Qt clamps the request to the fixed size, so the window must keep the size it was shown with.
    form.resize(1000, 700);
    QCOMPARE(form.size(), shown);
}

// Positions inside the parent, as designed.
void BenchWindowWindowTest::geometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QString>("setup");
    // clang-format off
    QTest::newRow("Panel2")         << "Panel2"        << QRect(  0,   0, 792, 240) << "";
    QTest::newRow("Panel4")         << "Panel4"        << QRect(  0, 240, 792, 314) << "";
    QTest::newRow("Panel9")         << "Panel9"        << QRect(  1,   1, 395, 238) << "";
    QTest::newRow("Panel8")         << "Panel8"        << QRect(396,   1, 395, 238) << "";
    // The rows overlap by one pixel so that neighbouring borders fall together: this panel covers
    // 1 to 73 and the next one starts at 73.
    QTest::newRow("Panel21")        << "Panel21"       << QRect(  1,   1, 393,  73) << "";
    QTest::newRow("Panel7")         << "Panel7"        << QRect(  1,  73, 393,  73) << "";
    QTest::newRow("Panel34")        << "Panel34"       << QRect(  1, 146, 393,  73) << "";
    QTest::newRow("Panel12")        << "Panel12"       << QRect(  1, 219, 393,  18) << "";
    QTest::newRow("Panel1")         << "Panel1"        << QRect(  0,   0, 393,  56) << "";
    QTest::newRow("Panel24")        << "Panel24"       << QRect(  0,  56, 393,  17) << "";
    QTest::newRow("Panel15")        << "Panel15"       << QRect(  1,   1, 112,  54) << "";
    QTest::newRow("Panel17")        << "Panel17"       << QRect(113,   1, 279,  54) << "";
    QTest::newRow("RadioButton1")   << "RadioButton1"  << QRect(  8,   4,  90,  17) << "";
    QTest::newRow("RadioButton2")   << "RadioButton2"  << QRect(  8,  29,  95,  17) << "";
    QTest::newRow("Panel6")         << "Panel6"        << QRect( 60,   8,  41,  17) << "";
    QTest::newRow("ScrollBar1")     << "ScrollBar1"    << QRect(104,   8, 201,  16) << "";
    QTest::newRow("Panel10")        << "Panel10"       << QRect( 60,  32,  41,  17) << "";
    QTest::newRow("ScrollBar3")     << "ScrollBar3"    << QRect(104,  32, 201,  16) << "";
    QTest::newRow("Edit5")          << "Edit5"         << QRect(324,  24,  41,  17) << "";
    QTest::newRow("Panel16")        << "Panel16"       << QRect(  1,  55, 391,  17) << "";
    QTest::newRow("Panel36")        << "Panel36"       << QRect(  0,  56, 393,  17) << "";
    QTest::newRow("Panel28")        << "Panel28"       << QRect( 60,   8,  41,  17) << "";
    QTest::newRow("ScrollBar4")     << "ScrollBar4"    << QRect(104,   8, 201,  16) << "";
    QTest::newRow("Panel11")        << "Panel11"       << QRect( 60,  32,  41,  17) << "";
    QTest::newRow("ScrollBar2")     << "ScrollBar2"    << QRect(104,  32, 201,  16) << "";
    QTest::newRow("LabeledEdit6")   << "LabeledEdit6"  << QRect(324,  24,  41,  21) << "";
    QTest::newRow("Panel30")        << "Panel30"       << QRect( 60,   8, 245,  41) << "";
    QTest::newRow("RadioButton3")   << "RadioButton3"  << QRect( 60,   2, 113,  17) << "";
    QTest::newRow("RadioButton4")   << "RadioButton4"  << QRect( 60,  22, 113,  17) << "";
    QTest::newRow("Panel18")        << "Panel18"       << QRect(  1,  74, 393, 145) << "";
    QTest::newRow("Panel19")        << "Panel19"       << QRect(  1, 219, 393,  18) << "";
    QTest::newRow("Panel26")        << "Panel26"       << QRect(  0,   0, 196,  73) << "";
    QTest::newRow("Panel25")        << "Panel25"       << QRect(196,   0, 196,  73) << "";
    QTest::newRow("Panel37")        << "Panel37"       << QRect(  0,  72, 196,  73) << "";
    QTest::newRow("Panel22")        << "Panel22"       << QRect(196,  72, 196,  73) << "";
    QTest::newRow("LabeledEdit3")   << "LabeledEdit3"  << QRect( 38,  20, 121,  21) << "";
    QTest::newRow("LabeledEdit4")   << "LabeledEdit4"  << QRect( 38,  20, 121,  21) << "";
    QTest::newRow("LabeledEdit1")   << "LabeledEdit1"  << QRect( 44,  20, 117,  21) << "";
    QTest::newRow("LabeledEdit2")   << "LabeledEdit2"  << QRect( 38,  20, 121,  21) << "";
    QTest::newRow("Panel27")        << "Panel27"       << QRect(  1,  55, 194,  17) << "";
    QTest::newRow("Panel33")        << "Panel33"       << QRect(  1,   1, 790,  23) << "";
    QTest::newRow("Panel5")         << "Panel5"        << QRect(  1,  24, 790,  23) << "";
    QTest::newRow("Image1")         << "Image1"        << QRect(  1,  47, 790, 266) << "";
    // A size of -1 marks a label whose size depends on the font; geometry() then compares its
    // position alone.
    QTest::newRow("Label1")         << "Label1"        << QRect( 64,  32,  -1,  -1) << "";
    QTest::newRow("Label3")         << "Label3"        << QRect( 78,   9,  -1,  -1) << "";
    QTest::newRow("Label4")         << "Label4"        << QRect( 50,  27,  -1,  -1) << "";
    QTest::newRow("Label5")         << "Label5"        << QRect(324,   8,  -1,  -1) << "";
    QTest::newRow("Label6")         << "Label6"        << QRect( 77,  27,  -1,  -1) << "";
    QTest::newRow("Label7")         << "Label7"        << QRect( 54,   9,  -1,  -1) << "";
    // These panels are hidden at start, so the setup column holds the command that brings each one
    // up. The panels of the two supplies share one rectangle.
    QTest::newRow("Panel13")        << "Panel13"       << QRect(  0,   0, 393,  73) << "Alimentationstabilise1";
    QTest::newRow("Panel14")        << "Panel14"       << QRect(  1,  55, 391,  17) << "Alimentationstabilise1";
    QTest::newRow("Panel31")        << "Panel31"       << QRect(  0,   0, 393,  73) << "batterie1";
    QTest::newRow("Panel32")        << "Panel32"       << QRect(  1,  55, 391,  17) << "batterie1";
    // The same rectangle as Panel17: the locked-rotor hint takes the place of the brake sliders.
    QTest::newRow("Panel20")        << "Panel20"       << QRect(113,   1, 279,  54) << "RadioButton2";
    // clang-format on
}

void BenchWindowWindowTest::geometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    QFETCH(QString, setup);
    TestBench w;
    w.form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.form()));
    w.perform(setup);  // hidden panels are measured where they appear
    const QWidget* widget = w.find<QWidget>(name);
    // Only the -1 rows have a negative width; a QRect given a real size does not.
    if (rect.width() < 0)
        QCOMPARE(widget->pos(), rect.topLeft());  // labels take the size of their text
    else
        QCOMPARE(widget->geometry(), rect);
}

void BenchWindowWindowTest::unitLabelsSitAboveTheirBoxes_data()
{
    QTest::addColumn<QString>("readout");
    QTest::addColumn<QString>("unit");
    QTest::newRow("ammeter")   << "LabeledEdit3" << QString::fromUtf8("(Ampère)");
    QTest::newRow("torque")    << "LabeledEdit4" << "(mN.m)";
    QTest::newRow("voltmeter") << "LabeledEdit1" << "(Volt)";
    QTest::newRow("tacho")     << "LabeledEdit2" << "(Tr/mn))";
    QTest::newRow("supply")    << "LabeledEdit6" << "(Volt)";
}

void BenchWindowWindowTest::unitLabelsSitAboveTheirBoxes()
{
    QFETCH(QString, readout);
    QFETCH(QString, unit);
    TestBench w;
    const QLineEdit* edit = w.find<QLineEdit>(readout);
    // Each unit label is named after its readout with "Label" added, as in LabeledEdit3Label.
    const QLabel* label = w.find<QLabel>(readout + QStringLiteral("Label"));
    QCOMPARE(label->text(), unit);
    // The buddy link ties the label to its box for focus and accessibility, which matching
    // positions alone would not show.
    QCOMPARE(label->buddy(), edit);
    QCOMPARE(label->x(), edit->x());
    // QRect::bottom() is the last row inside the label, so + 1 gives the first row below it and 3
    // is the gap. For a box at y = 20 the label must end on row 16.
    QCOMPARE(label->geometry().bottom() + 1 + 3, edit->y());
}

void BenchWindowWindowTest::captions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // The widget's name doubles as the row name, so a failure says which caption is wrong. The
    // captions hold accents and must be decoded as UTF-8.
    const auto row = [](const char* name, const char* caption) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(caption);
    };
    row("Panel24", "Verrouillage mécanique pour mesure couple bloqué.");
    row("RadioButton1", "Couple frein");
    row("RadioButton2", "Couple bloqué");
    row("Label3", "Verrouilage mécanique,");
    row("Label4", "accessible si vitesse = 0 et couple = 0.");
    row("Label7", "Attention, risque de détérioration ");
    row("Label6", "dû aux fortes intensités");
    row("Panel6", "fin");
    row("Panel10", "gros");
    row("Label5", "freinage %");
    // Captions are compared character by character, so the trailing blanks count; the same goes
    // for Label7 and Panel32.
    row("Panel16", "Intensité de freinage %  (freinage maxi=280mN.m)              ");
    row("Panel36", "Alimentation");
    row("Panel28", "fin");
    row("Panel11", "gros");
    row("Panel14", "Tension alimentation moteur (0-15volts)");
    row("RadioButton3", "Contact ouvert");
    row("RadioButton4", "Contact fermé");
    row("Panel32", "Batterie ");
    row("Panel12", "Panneau de comande");
    row("Label1", "Les instruments de mesure ont une erreur de +/- 2% maxi");
    row("Panel27", "Ampère-mètre n°1");
    row("Panel29", "Mesure de couple");
    row("Panel38", "Voltmètre");
    row("Panel23", "Compte-tours");
    row("Panel19", "Instruments de mesure");
    row("Panel33", "Choisir une alimentation");
    row("Panel5", "Choisir un moteur");
    // Panels that only group others must carry no caption of their own.
    row("Panel2", "");
    row("Panel15", "");
}

void BenchWindowWindowTest::captions()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    TestBench w;
    QWidget* widget = w.find<QWidget>(name);
    // Three kinds of widget hold their text differently. The last branch uses the cast result
    // unchecked, so a row may name a panel, a label or a button and nothing else.
    if (auto* panel = qobject_cast<BenchPanel*>(widget))
        QCOMPARE(panel->caption(), caption);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        QCOMPARE(label->text(), caption);
    else
        QCOMPARE(qobject_cast<QAbstractButton*>(widget)->text(), caption);
}

void BenchWindowWindowTest::colours_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::addColumn<QColor>("colour");
    // The roles travel as int, a type Qt Test stores without registration; colours() casts them
    // back to ColorRole.
    const int background = QPalette::Window;
    const int text = QPalette::WindowText;
    const int field = QPalette::Base;
    QTest::newRow("strip")        << "Panel24"      << background << kCream;
    QTest::newRow("caption box")  << "Panel6"       << background << kCream;
    QTest::newRow("box strip")    << "Panel23"      << background << kCream;
    QTest::newRow("footer left")  << "Panel12"      << background << kSilver;
    QTest::newRow("footer right") << "Panel19"      << background << kSilver;
    QTest::newRow("headline")     << "Panel33"      << background << kHeadline;
    QTest::newRow("headline text")<< "Panel5"       << text       << kRed;
    QTest::newRow("hint")         << "Label3"       << text       << kGreen;
    QTest::newRow("warning")      << "Label6"       << text       << kRed;
    QTest::newRow("brake box")    << "Edit5"        << field      << kReadout;
    QTest::newRow("supply box")   << "LabeledEdit6" << field      << kReadout;
    QTest::newRow("voltmeter")    << "LabeledEdit1" << field      << kReadout;
    // The selector keeps the colour of the running style, so the expected value is taken from the
    // application's palette rather than fixed.
    QTest::newRow("selector")     << "Panel15"      << background << QApplication::palette().color(QPalette::Button);
}

void BenchWindowWindowTest::colours()
{
    QFETCH(QString, name);
    QFETCH(int, role);
    QFETCH(QColor, colour);
    TestBench w;
    QCOMPARE(w.find<QWidget>(name)->palette().color(static_cast<QPalette::ColorRole>(role)), colour);
}

// Every text must show whole in its box with the font actually loaded.
void BenchWindowWindowTest::everyCaptionFitsItsBox()
{
    TestBench w;
    w.form().show();
    // Shown first, so that the sizes and fonts measured below are those in use on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&w.form()));
    // findChildren() searches the whole tree, hidden panels included, so the captions of supplies
    // not yet chosen are measured too.
    for (BenchPanel* panel : w.form().findChildren<BenchPanel*>()) {
        if (panel->caption().isEmpty())
            continue;
        const QFontMetrics metrics(panel->font());
        // The object name is passed as the failure message, since the loop has no data row to
        // identify the widget.
        QVERIFY2(metrics.horizontalAdvance(panel->caption()) <= panel->innerRect().width(), qPrintable(panel->objectName()));
        QVERIFY2(metrics.height() <= panel->innerRect().height(), qPrintable(panel->objectName()));
    }
    for (QLabel* label : w.form().findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue;
        const QFontMetrics metrics(label->font());
        QVERIFY2(metrics.horizontalAdvance(label->text()) <= label->contentsRect().width(), qPrintable(label->objectName()));
        // A label takes its size from its text and would pass the width check even when it runs
        // out of its parent; this catches that. right() is the last column inside, so it must stay
        // below the parent's width.
        QVERIFY2(label->geometry().right() < label->parentWidget()->width(), qPrintable(label->objectName()));
    }
    for (QRadioButton* button : w.form().findChildren<QRadioButton*>()) {
        // The size hint covers the round indicator as well as the text.
        QVERIFY2(button->sizeHint().width() <= button->width(), qPrintable(button->objectName()));
        QVERIFY2(button->geometry().right() < button->parentWidget()->width(), qPrintable(button->objectName()));
    }
    // The widest readings must fit their boxes too.
    for (const auto& [name, widest] : {std::pair{"Edit5", "100.00"}, {"LabeledEdit6", "15.30"}, {"LabeledEdit2", "22325"}}) {
        // 100.00 is the reading at which the brake is held, and 15.30 the sum of both voltage
        // sliders at their ends, 75 / 5 + 30 / 100.
        const QLineEdit* edit = w.find<QLineEdit>(QString::fromLatin1(name));
        QVERIFY2(QFontMetrics(edit->font()).horizontalAdvance(QString::fromLatin1(widest)) < edit->width() - 4, name);
    }
}

void BenchWindowWindowTest::fonts()
{
    TestBench w;
    const QString family = BenchFontFamily();
    // The family is only demanded where the font file is installed. Elsewhere the loop below still
    // requires the widgets to agree on whatever family was chosen instead.
    if (QFile::exists(QString::fromLatin1(kDialogFontFile)))
        QCOMPARE(family, QStringLiteral("MS Sans Serif"));
    // One widget of each kind, the menu bar included, because a font set on one kind need not
    // reach the others.
    for (const char* name : {"RadioButton1", "Label3", "Panel24", "Edit5", "LabeledEdit3", "MainMenu1"}) {
        const QFont font = w.find<QWidget>(QString::fromLatin1(name))->font();
        QCOMPARE(font.family(), family);
        QCOMPARE(font.pixelSize(), 11);
        QVERIFY(!font.bold());
    }
    // Drawn bold at 16 pixels, whichever family can do it.
    for (const char* name : {"Panel33", "Panel5"}) {
        // QFontInfo reports the font really used for drawing, whereas QFont would only repeat what
        // was asked for.
        const QFontInfo font(w.panel(QString::fromLatin1(name))->font());
        QCOMPARE(font.pixelSize(), 16);
        QVERIFY(font.bold());
    }
}

void BenchWindowWindowTest::sliders_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("maximum");
    // A fine slider reaches past one coarse step: 20 fine brake steps make 2.0 units of setting,
    // and 30 fine voltage steps make 0.30 V against 0.20 V for one coarse step.
    QTest::newRow("fine brake")     << "ScrollBar1" << 20;
    QTest::newRow("coarse brake")   << "ScrollBar3" << 200;
    QTest::newRow("fine voltage")   << "ScrollBar4" << 30;
    QTest::newRow("coarse voltage") << "ScrollBar2" << 75;
}

void BenchWindowWindowTest::sliders()
{
    QFETCH(QString, name);
    QFETCH(int, maximum);
    TestBench w;
    const QScrollBar* bar = w.slider(name);
    QCOMPARE(bar->orientation(), Qt::Horizontal);
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), maximum);
    QCOMPARE(bar->singleStep(), 1);
    // With a page step of 1, paging moves the value by a single unit, the same as the arrows.
    QCOMPARE(bar->pageStep(), 1);
    QCOMPARE(bar->cursor().shape(), Qt::PointingHandCursor);
    // The sliders must take the focus both by mouse and by Tab, so that the arrow keys work on
    // them either way. Each flag is a bit of its own and is tested separately.
    QVERIFY(bar->focusPolicy() & Qt::ClickFocus);
    QVERIFY(bar->focusPolicy() & Qt::TabFocus);
    QVERIFY(!bar->invertedControls());
}

void BenchWindowWindowTest::menuBar()
{
    TestBench w;
    QStringList bar;
    // actions() lists the entries in the order they appear, so the comparison fixes order, names
    // and texts together. The other tests find commands by these object names.
    for (const QAction* item : w.form().menuBar()->actions())
        bar << item->objectName() + QLatin1Char('=') + item->text();
    const QStringList expected = QString::fromUtf8(
        "choixdelalimentation1=Choix de l'alimentation|Choixdumoteur1=Choix du moteur|"
        "Noticemoteur1=Notice moteur|Coursmoteur1=Cours moteur|Frein1=Frein à hystérésis|"
        "Noticealimentation1=Notice alimentation|ravailfaire1=Travail à faire|Ressources1=Ressources|aide1=Aide")
                                     .split(QLatin1Char('|'));
    QCOMPARE(bar, expected);
}

void BenchWindowWindowTest::menuCommands_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("commands");
    const auto row = [](const char* menu, const char* commands) {
        QTest::newRow(menu) << QString::fromLatin1(menu) << QString::fromUtf8(commands);
    };
    row("choixdelalimentation1", "Alimentationstabilise1=Alimentation stabilisée|batterie1=batterie");
    // The commands that mount a motor and those that open its data sheet carry the same captions.
    // Only the object names tell them apart, here ending in 1 and in the notice menu in 2 for the
    // Maxon.
    row("Choixdumoteur1", "Moteurn11=Moteur Crouzet 82 830 501|MoteurMaxonRE302681931=Moteur Maxon RE30 268 193|"
                          "MoteurMabuchiRS1=Moteur Mabuchi RS-540SH/SF-5045");
    row("Noticemoteur1", "MoteurCrouzet828305011=Moteur Crouzet 82 830 501|"
                         "MoteurMaxonRE302681932=Moteur Maxon RE30 268 193|"
                         "MoteurMabuchiRS540SHSF50451=Moteur Mabuchi RS-540SH/SF-5045");
    row("Coursmoteur1", "Cours1=Cours|DocumentMaxon1=Document Maxon");
    row("Frein1", "Gnralits1=Généralités|freinMagtrolHD4001=Notice frein Magtrol HD400");
    row("aide1", "Sommaire1=Sommaire|Aidesurlaide1=Aide sur l'aide|Apropos1=A propos....");
}

void BenchWindowWindowTest::menuCommands()
{
    QFETCH(QString, menu);
    QFETCH(QString, commands);
    TestBench w;
    QStringList found;
    for (const QAction* command : w.find<QMenu>(menu)->actions()) {
        found << command->objectName() + QLatin1Char('=') + command->text();
        // No shortcut, no check mark, never disabled.
        QVERIFY(command->shortcut().isEmpty());
        QVERIFY(!command->isCheckable());
        QVERIFY(command->isEnabled());
    }
    // Comparing the whole list also catches a command that is missing, added or moved.
    QCOMPARE(found, commands.split(QLatin1Char('|')));
}

void BenchWindowWindowTest::instrumentsHaveSpokenNames()
{
    TestBench w;
    // The spoken name joins the instrument's caption with its unit, as a screen reader does not
    // connect the two by their position.
    QCOMPARE(w.panel("Panel26")->accessibleName(), QString::fromUtf8("Ampère-mètre n°1 (Ampère)"));
    // Spoken without the unit label's stray parenthesis.
    QCOMPARE(w.find<QLineEdit>("LabeledEdit2")->accessibleName(), QString::fromUtf8("Compte-tours (Tr/mn)"));
    // Covers the boxes on hidden panels too, so a readout added later without a spoken name fails
    // here.
    for (QLineEdit* edit : w.form().findChildren<QLineEdit*>())
        QVERIFY2(!edit->accessibleName().isEmpty(), qPrintable(edit->objectName()));
    for (QScrollBar* bar : w.form().findChildren<QScrollBar*>())
        QVERIFY2(!bar->accessibleName().isEmpty(), qPrintable(bar->objectName()));
}

// The separator comes from the user's settings at start-up, and again
// whenever the settings change while the program runs.
void BenchWindowWindowTest::decimalSeparator_data()
{
    QTest::addColumn<QByteArray>("atStart");
    QTest::addColumn<QByteArray>("later");
    QTest::addColumn<QString>("startSeparator");
    QTest::addColumn<QString>("laterSeparator");
    // Both directions are tried, so a separator fixed in the code to either sign fails one of the
    // rows.
    QTest::newRow("C then French") << QByteArray("C.UTF-8")     << QByteArray("fr_FR.UTF-8") << "." << ",";
    QTest::newRow("French then C") << QByteArray("fr_FR.UTF-8") << QByteArray("C.UTF-8")     << "," << ".";
}

void BenchWindowWindowTest::decimalSeparator()
{
    QFETCH(QByteArray, atStart);
    QFETCH(QByteArray, later);
    QFETCH(QString, startSeparator);
    QFETCH(QString, laterSeparator);
    // Set before the window exists, because the separator is first read while it is built.
    auto locale = std::make_unique<ScopedUserLocale>(atStart);
    TestBench w;
    QCOMPARE(w.text("LabeledEdit3"), QStringLiteral("0") + startSeparator + QStringLiteral("00"));
    // The first scope must end before the second begins. Assigning directly would build the new
    // object first and destroy the old one last.
    locale.reset();
    locale = std::make_unique<ScopedUserLocale>(later);
    // Read again only when the settings are announced as changed.
    w.perform("ScrollBar1=1");
    // The user's settings have already changed, but the text was just rewritten with the old
    // separator: one fine step is 0.1 of setting, shown as 0.05.
    QCOMPARE(w.text("Edit5"), QStringLiteral("0") + startSeparator + QStringLiteral("05"));
    // QWidget::setLocale() sends the window a LocaleChange event, which serves here as the
    // announcement.
    w.form().setLocale(QLocale(later.startsWith("fr") ? QLocale::French : QLocale::C));
    w.perform("ScrollBar1=2");
    QCOMPARE(w.text("Edit5"), QStringLiteral("0") + laterSeparator + QStringLiteral("10"));
    // The voltmeter's value has not moved, yet its text must take the new separator along with the
    // brake's.
    QCOMPARE(w.text("LabeledEdit1"), QStringLiteral("0") + laterSeparator + QStringLiteral("00"));
}

// Shows the bench window with a close question that counts how often it is
// asked and always gives `answer`.
static void ShowWithCountedQuestion(TestBench& w, bool answer, int& asked)
{
    // The answer is copied into the function, while the counter is a reference to the caller's
    // variable and must live as long as the window may ask.
    w.form().setCloseQuestion([answer, &asked] {
        ++asked;
        return answer;
    });
    w.form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.form()));
}

void BenchWindowWindowTest::closeQuestionInjected_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("OK")      << true;
    QTest::newRow("Annuler") << false;
}

void BenchWindowWindowTest::closeQuestionInjected()
{
    QFETCH(bool, answer);
    TestBench w;
    int asked = 0;
    ShowWithCountedQuestion(w, answer, asked);
    w.perform("Alimentationstabilise1 Moteurn11 ScrollBar2=60");
    // Taken with the motor turning, so that a close which resets the bench would be noticed.
    const TReadout before = w.form().displayedReadout();
    // Emptying the log leaves only what the close itself adds, compared at the end.
    w.takeSteps();
    // QWidget::close() returns whether the close was accepted, which must be the answer given.
    QCOMPARE(w.form().close(), answer);
    QCOMPARE(asked, 1);
    QCOMPARE(w.form().isVisible(), !answer);
    QCOMPARE(w.form().displayedReadout(), before);
    // The handler is logged once whether the close is agreed or refused.
    QCOMPARE(w.takeSteps(), QStringList{QStringLiteral("FormCloseQuery")});
}

// The desktop session ending: one question for the ending; once agreed,
// the close that the session manager's "die" brings goes through without
// asking again; refused, the program stays and a later close asks anew.
void BenchWindowWindowTest::sessionEndAsksOnce_data()
{
    QTest::addColumn<bool>("mayAsk");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("agreed");
    QTest::newRow("OK")              << true  << true  << 1 << true;
    QTest::newRow("Annuler")         << true  << false << 1 << false;
    // No question may be put, and the ending is agreed all the same. The answer is set to refuse,
    // so a question asked by mistake would change the outcome of the close.
    QTest::newRow("no interaction")  << false << false << 0 << true;
}

void BenchWindowWindowTest::sessionEndAsksOnce()
{
    QFETCH(bool, mayAsk);
    QFETCH(bool, answer);
    QFETCH(int, questions);
    QFETCH(bool, agreed);
    TestBench w;
    int asked = 0;
    ShowWithCountedQuestion(w, answer, asked);
    QCOMPARE(w.form().confirmSessionEnd(mayAsk), agreed);
    QCOMPARE(asked, questions);
    // A second request for the same ending asks nothing more once agreed.
    if (agreed) {
        // Even with asking allowed, an agreement already given is remembered, including the one
        // reached without a question.
        QVERIFY(w.form().confirmSessionEnd(true));
        QCOMPARE(asked, questions);
    }
    // The session manager's "die": the program quits, closing its windows.
    const bool closed = w.form().close();
    QCOMPARE(closed, agreed ? true : answer);
    // After a refusal nothing is remembered, so the close asks again: the row "Annuler" ends at 1
    // + 1 = 2 questions.
    QCOMPARE(asked, agreed ? questions : questions + 1);
}

// The program's own question, answered the ways a user can.
void BenchWindowWindowTest::closeQuestionDialog_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("OK button")      << "OK"      << true;
    QTest::newRow("Enter")          << "Enter"   << true;
    QTest::newRow("Annuler button") << "Annuler" << false;
    QTest::newRow("Escape")         << "Escape"  << false;
    QTest::newRow("close box")      << "close"   << false;
}

void BenchWindowWindowTest::closeQuestionDialog()
{
    QFETCH(QString, answer);
    QFETCH(bool, closes);
    TestBench w;
    w.form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.form()));
    bool seen = false;
    // Registered before close(), because the question runs its own event loop inside that call;
    // the box can only be examined and answered from this callback.
    m_fixture->watchdog().expect([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box != nullptr);
        // Set once a message box has come up, so that a close going through without a question
        // cannot pass.
        seen = true;
        QCOMPARE(box->windowTitle(), QStringLiteral("Confirmation"));
        QCOMPARE(box->text(), QStringLiteral("Fermer le programme?"));
        QCOMPARE(box->icon(), QMessageBox::Question);
        QCOMPARE(box->buttons().size(), 2);
        // The default button is what Enter presses; the escape button answers both Escape and the
        // box's close button, so these last two must refuse.
        QCOMPARE(box->defaultButton()->text(), QStringLiteral("OK"));
        QCOMPARE(box->escapeButton()->text(), QStringLiteral("Annuler"));
        if (answer == QLatin1String("OK"))
            box->defaultButton()->click();
        else if (answer == QLatin1String("Annuler"))
            qobject_cast<QAbstractButton*>(box->escapeButton())->click();
        else if (answer == QLatin1String("Enter"))
            QTest::keyClick(box, Qt::Key_Return);
        else if (answer == QLatin1String("Escape"))
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->close();
    });
    // Returns only after the callback has answered, so the results can be read straight away.
    QCOMPARE(w.form().close(), closes);
    QVERIFY(seen);
    QCOMPARE(w.form().isVisible(), !closes);
}

// The question comes up in the middle of the screen's available area, not
// over the bench window, here moved so that its own centre is far away.
void BenchWindowWindowTest::closeQuestionCentredOnTheScreen()
{
    TestBench w;
    BenchWindow& form = w.form();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QRect screen = form.screen()->availableGeometry();
    // Half the frame's size beyond the corner puts the window's centre on the screen's top left
    // corner.
    form.move(screen.topLeft() - QPoint(form.frameGeometry().width() / 2, form.frameGeometry().height() / 2));
    // Makes sure the move took effect; with the two centres close together, a box centred on the
    // window would pass as well.
    QVERIFY((form.frameGeometry().center() - screen.center()).manhattanLength() > 200);
    QPoint shownAt;
    m_fixture->watchdog().expect([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box != nullptr);
        QCOMPARE(box->text(), QStringLiteral("Fermer le programme?"));
        // Measured while the box is on screen and kept for after the close.
        shownAt = box->frameGeometry().center();
        // Refusing keeps the bench window open, which the check on close() below expects.
        qobject_cast<QAbstractButton*>(box->escapeButton())->click();
    });
    QVERIFY(!form.close());
    QVERIFY2(std::abs(shownAt.x() - screen.center().x()) <= 1, "not centred across");
    QVERIFY2(std::abs(shownAt.y() - screen.center().y()) <= 1, "not centred down");
}

void BenchWindowWindowTest::closingEndsTheProgramWithTheBrowserOpen()
{
    ProgramWindows windows([] { return 0; });
    // An injected yes, so that no dialog holds up the loop.
    windows.Bench.setCloseQuestion([] { return true; });
    windows.Bench.show();
    windows.Bench.findChild<QAction*>("Ressources1")->trigger();
    // By default Qt ends the loop when the last visible window closes. The open browser would keep
    // it running, so the bench window has to end the program itself.
    QVERIFY(windows.Resources.isVisible());
    // The application's own loop, as the program runs it: it must end when
    // the bench window closes. Should it not, the exit code tells.
    QTimer::singleShot(0, &windows.Bench, [&windows] { windows.Bench.close(); });
    // Ten seconds is the limit for a loop that does not end; leaving it with 1 makes the
    // comparison fail instead of hanging the test run.
    QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(1); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!windows.Bench.isVisible());
}

void BenchWindowWindowTest::documentCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("document");
    // The expected paths come from the same functions the program offers, so the table fixes which
    // command belongs to which document, not where the file lies.
    QTest::newRow("Crouzet")       << "MoteurCrouzet828305011"      << DataSheetPath(kCrouzetMotor);
    QTest::newRow("Maxon")         << "MoteurMaxonRE302681932"      << DataSheetPath(kMaxonMotor);
    QTest::newRow("Mabuchi")       << "MoteurMabuchiRS540SHSF50451" << DataSheetPath(kMabuchiMotor);
    QTest::newRow("course")        << "Cours1"                      << DocumentPath(BenchDocument::Course);
    QTest::newRow("Maxon techno")  << "DocumentMaxon1"              << DocumentPath(BenchDocument::MakerNote);
    QTest::newRow("brake")         << "Gnralits1"                   << DocumentPath(BenchDocument::BrakeOverview);
    QTest::newRow("Magtrol")       << "freinMagtrolHD4001"          << DocumentPath(BenchDocument::BrakeNotice);
    QTest::newRow("supply")        << "Noticealimentation1"         << DocumentPath(BenchDocument::SupplyNotice);
    QTest::newRow("assignment")    << "ravailfaire1"                << DocumentPath(BenchDocument::Assignment);
    QTest::newRow("contents")      << "Sommaire1"                   << DocumentPath(BenchDocument::Contents);
}

void BenchWindowWindowTest::documentCommands()
{
    QFETCH(QString, command);
    QFETCH(QString, document);
    TestBench w;
    QStringList opened;
    // Replaces the opener, so the paths are collected and no viewer is started.
    SetFileOpener([&opened](const QString& path) { opened << path; });
    w.choose(command);
    // The opener is shared by the whole program and the lambda refers to a local list, so it must
    // be taken out before this function ends.
    SetFileOpener({});
    // A list of exactly one path also shows that the command opened its document once.
    QCOMPARE(opened, QStringList{JoinStoredPath(QDir::currentPath(), document)});
}

// A motor added as one catalogue row: its command and data sheet join the
// menus, named after their caption, and the bench mounts and turns it.
void BenchWindowWindowTest::aMotorAddedToTheCatalogue()
{
    // The menus are built from the catalogue along with the window, so it has to be installed
    // first.
    InstallCatalogue(test::CatalogueWithFourthMotor());
    // Puts the built-in catalogue back even when a failed check returns early. Being declared
    // before the window, it is destroyed after it, so the window never outlives the catalogue it
    // was built from.
    struct Restore {
        ~Restore() { InstallCatalogue(BuiltInCatalogue()); }
    } restore;
    TestBench w;
    const QList<QAction*> motors = w.find<QMenu>("Choixdumoteur1")->actions();
    QCOMPARE(motors.size(), 4);
    // The caption without its blanks gives MoteurEssaiFX12; the mounting command adds 1 and the
    // data sheet command adds 2.
    QCOMPARE(motors.last()->objectName() + QLatin1Char('=') + motors.last()->text(),
             QStringLiteral("MoteurEssaiFX121=Moteur Essai FX 12"));
    QCOMPARE(w.find<QMenu>("Noticemoteur1")->actions().last()->objectName(), QStringLiteral("MoteurEssaiFX122"));

    QStringList opened;
    SetFileOpener([&opened](const QString& path) { opened << path; });
    w.choose(QStringLiteral("MoteurEssaiFX122"));
    SetFileOpener({});
    QCOMPARE(opened, QStringList{JoinStoredPath(QDir::currentPath(), QStringLiteral("\\aide\\essai\\moteur essai.htm"))});

    w.perform(QStringLiteral("Alimentationstabilise1"));
    // Drops the step logged for the supply, so that first() below is the motor's own.
    w.takeSteps();
    w.perform(QStringLiteral("MoteurEssaiFX121"));
    QCOMPARE(w.takeSteps().first(), QStringLiteral("MoteurEssaiFX121Click"));
    QCOMPARE(w.bench().MotorIndex, 4);
    // The headline that asked for a motor now carries the name of the one mounted.
    QCOMPARE(w.panel("Panel5")->caption(), QStringLiteral("Moteur Essai FX 12"));
    w.perform(QStringLiteral("ScrollBar2=60"));
    // A loose limit: it shows that the added motor turns at 12 V without tying the test to its
    // figures.
    QVERIFY(w.text("LabeledEdit2").toDouble() > 100);
}

void BenchWindowWindowTest::resourcesCommand()
{
    // The random source returns 0, so the instruments have no error.
    ProgramWindows windows([] { return 0; });
    const QString startFolder = QDir::currentPath();
    QCOMPARE(windows.Bench.ResourcesPath, startFolder);
    QVERIFY(QDir(startFolder).mkpath(QStringLiteral("image/Ressources")));
    // The current folder is moved away from the one at start to tell the two fields apart:
    // ResourcesPath must follow the folder current when the command runs, while ResourcesHome
    // keeps the one from start-up.
    QDir::setCurrent(startFolder + QStringLiteral("/image"));
    windows.Bench.findChild<QAction*>("Ressources1")->trigger();
    // Restored before the checks, so that a failure does not leave later tests in another folder.
    QDir::setCurrent(startFolder);
    QCOMPARE(windows.Bench.ResourcesPath, startFolder + QStringLiteral("/image/Ressources"));
    QCOMPARE(windows.Bench.ResourcesHome, startFolder + QStringLiteral("/Ressources"));
    QVERIFY(windows.Resources.isVisible());
    // The browser must not block the bench, which stays usable beside it.
    QVERIFY(!windows.Resources.isModal());
}

void BenchWindowWindowTest::programIcon()
{
    ProgramWindows windows([] { return 0; });
    QVERIFY(!windows.Bench.windowIcon().isNull());
    // QIcon does not enlarge its pictures, so getting 32 by 32 back shows that the icon holds one
    // at least that big.
    QCOMPARE(windows.Bench.windowIcon().pixmap(32, 32).size(), QSize(32, 32));
    QVERIFY(!QApplication::windowIcon().isNull());
}

void BenchWindowWindowTest::dialogCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("dialogClass");
    // The meta-object gives the class name with its namespace, so the expected text needs it too.
    QTest::newRow("help")  << "Aidesurlaide1" << "ardemix::HelpDialog";
    QTest::newRow("about") << "Apropos1"      << "ardemix::AboutBox";
}

void BenchWindowWindowTest::dialogCommands()
{
    QFETCH(QString, command);
    QFETCH(QString, dialogClass);
    ProgramWindows windows([] { return 0; });
    windows.Bench.show();
    QString shown;
    // The command does not return while its dialog is open, so the callback that notes the class
    // and dismisses it is registered beforehand.
    m_fixture->watchdog().expect([&shown](QWidget* dialog) {
        shown = QString::fromLatin1(dialog->metaObject()->className());
        qobject_cast<QDialog*>(dialog)->reject();
    });
    windows.Bench.findChild<QAction*>(command)->trigger();
    // Stays empty if no dialog came up, so that case fails here too.
    QCOMPARE(shown, dialogClass);
}

// The window drawn to a picture in the build folder, to be looked at.
void BenchWindowWindowTest::renderWindow_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("actions");
    QTest::newRow("start") << "bench-window.png" << "";
    // Brake first, then 12 V, then the fine voltage by one and back, which solves again from a
    // turning motor and gives the picture its running readings.
    QTest::newRow("running")
        << "bench-window-running.png"
        << "Alimentationstabilise1 Moteurn11 ScrollBar3=20 ScrollBar2=60 ScrollBar4=1 ScrollBar4=0";
    // The rotor is locked before the contact closes; afterwards the mode selector would be
    // disabled.
    QTest::newRow("battery") << "bench-window-battery.png"
                             << "batterie1 MoteurMabuchiRS1 RadioButton2 RadioButton4";
}

void BenchWindowWindowTest::renderWindow()
{
    QFETCH(QString, file);
    QFETCH(QString, actions);
    // The real pictures when the run folder has them.
    const QString runFolder = qEnvironmentVariable("ARDEMIX_RUN_DIR");
    const QString before = QDir::currentPath();
    // Both conditions are needed: the variable may be unset or name a folder without pictures, and
    // the window is then drawn from the test's own folder.
    if (!runFolder.isEmpty() && QFile::exists(runFolder + QStringLiteral("/image/moteur.jpg")))
        QDir::setCurrent(runFolder);
    TestBench w;
    w.form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.form()));
    w.perform(actions);
    // Only now, since the window is built and the commands are run with the run folder as the
    // current one.
    QDir::setCurrent(before);
    const QPixmap picture = w.form().grab();
    QCOMPARE(picture.size(), w.form().size());
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed drawing
    // leaves the previous picture whole.
    QSaveFile out(QCoreApplication::applicationDirPath() + QLatin1Char('/') + file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QVERIFY(picture.save(&out, "PNG"));
    // Without this call the written data would be discarded when the object is destroyed.
    QVERIFY(out.commit());
    qInfo("window drawn to %s", qPrintable(out.fileName()));
}

// The class is declared in a .cpp file, so the moc output has to be included here for its
// meta-object to be defined.
ARDEMIX_UITEST_MAIN(BenchWindowWindowTest)
#include "benchwindow_window_test.moc"
