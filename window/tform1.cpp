/*
 * Builds the bench's main window and keeps its controls, readouts and pictures in step with the
 * simulation held in m_bench. A control's handler stores the new value in m_bench, then solve()
 * computes a readout and applyReadout() writes it to the widgets and emits readoutApplied. The
 * constructor makes the widgets first, connects the handlers next and calls FormCreate last, which
 * fills m_bench and the first readout. Choosing a supply or a motor goes through ResetBench, which
 * brings the controls to rest by running their own handlers. Closing the window and ending the
 * session share one question.
 */
#include "tform1.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QRadioButton>
#include <QScrollBar>
#include <QSessionManager>
#include <QShortcut>
#include <QSignalBlocker>

#include "benchfont.h"
#include "benchslider.h"
#include "connecthandler.h"
#include "controls.h"
#include "documentlauncher.h"
#include "errorbox.h"
#include "jpegpicture.h"
#include "motortable.h"
#include "programicon.h"
#include "questionbox.h"
#include "solver.h"
#include "taboutbox.h"
#include "tform4.h"
#include "tokbottomdlg.h"
#include "tpanel.h"
#include "windowplacement.h"

namespace ardemix {

namespace {

const QColor kReadoutColor(152, 209, 192);
const QColor kHeadlineColor(179, 216, 234);
const QColor kCream(255, 251, 240);
const QColor kSilver(192, 192, 192);
const QColor kGreenText(0, 128, 0);
const QColor kRedText(255, 0, 0);

// The design's client area below the menu bar.
constexpr int kClientWidth = 792;
constexpr int kClientHeight = 554;
constexpr int kStripHeight = 17;
constexpr int kFooterHeight = 18;
constexpr int kLabelSpacing = 3;  // between a readout box and its unit label

const QString kTitle = QStringLiteral(
    "Simulation de Ardemix \u00e0 aimants permanents par l'\u00e9quipe du projet Ardemix, "
    "atelier de g\u00e9nie \u00e9lectrique.");

// Captions carry accented letters, so they are read as UTF-8; the object names passed as plain
// strings are ASCII and go through Latin-1.
QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Widgets made by these helpers belong to their parent, which deletes them; the pointers kept in
// the window are for access only.
TPanel* MakePanel(const QString& name, QWidget* parent, const QString& caption = {})
{
    auto* panel = new TPanel(name, parent);
    panel->setCaption(caption);
    return panel;
}

// A caption strip or caption box: a panel in cream (or silver) with a text.
TPanel* MakeStrip(const QString& name, QWidget* parent, const QString& caption, const QColor& color = kCream)
{
    TPanel* strip = MakePanel(name, parent, caption);
    strip->setColor(color);
    return strip;
}

QLabel* MakeLabel(const QString& name, QWidget* parent, const QString& text, int x, int y,
                  const QColor& color = {})
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // The default colour is an invalid QColor, which means the label keeps the palette it
    // inherits.
    if (color.isValid()) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::All, QPalette::WindowText, color);
        label->setPalette(pal);
    }
    // These labels are in no layout, so nothing else would fit their size to the text.
    label->adjustSize();
    label->move(x, y);
    return label;
}

QScrollBar* MakeSlider(const QString& name, QWidget* parent, int maximum, int x, int y, const QString& accessibleName)
{
    auto* bar = new BenchSlider(parent);
    bar->setObjectName(name);
    bar->setAccessibleName(accessibleName);
    bar->setRange(0, maximum);
    // An arrow click and a click in the trough both move by one position.
    bar->setSingleStep(1);
    bar->setPageStep(1);
    // Reachable from the keyboard, with Left decreasing and Right increasing.
    bar->setFocusPolicy(Qt::StrongFocus);
    bar->setInvertedControls(false);
    bar->setCursor(Qt::PointingHandCursor);
    // No "Scroll here" menu: positions change by arrows, trough, keys and thumb.
    bar->setContextMenuPolicy(Qt::NoContextMenu);
    bar->setGeometry(x, y, 201, 16);
    return bar;
}

QLineEdit* MakeReadout(const QString& name, QWidget* parent, const QRect& box)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(box);
    edit->setTextMargins(0, 0, 0, 0);
    QPalette pal = edit->palette();
    // Set for all colour groups, so the box keeps its background when it is disabled or its window
    // is inactive.
    pal.setColor(QPalette::All, QPalette::Base, kReadoutColor);
    edit->setPalette(pal);
    return edit;
}

// A readout box with its unit label just above it.
QLineEdit* MakeLabeledReadout(const QString& name, QWidget* parent, const QRect& box, const QString& unit,
                              const QString& accessibleName)
{
    QLineEdit* edit = MakeReadout(name, parent, box);
    auto* label = new QLabel(unit, parent);
    label->setObjectName(name + QStringLiteral("Label"));
    label->setBuddy(edit);
    // The size must be fitted before the move, which uses the label's height: for a box at y = 20
    // and a label 13 high, the label goes to 20 - 3 - 13 = 4.
    label->adjustSize();
    label->move(box.x(), box.y() - kLabelSpacing - label->height());
    edit->setAccessibleName(accessibleName);
    return edit;
}

// Radio buttons with the same parent exclude each other. The brake mode pair sits in Panel15 and
// the battery contact pair in panel30, so the two choices stay independent; moving a button to
// another parent would change its group.
QRadioButton* MakeRadio(const QString& name, QWidget* parent, const QString& caption, const QRect& box)
{
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(box);
    return button;
}

}  // namespace

// The number seeds the draw and is also kept in m_benchNumber. FormCreate replaces it only when
// the draw is empty.
TForm1::TForm1(std::uint32_t benchNumber, QWidget* parent) : TForm1(SeededErrorDraw(benchNumber), parent, benchNumber) {}

// An empty draw is accepted here: FormCreate then makes one from the time of day and stores that
// seed as the bench number. With a draw supplied, the number stays 0.
TForm1::TForm1(ErrorDraw errorDraw, QWidget* parent) : TForm1(std::move(errorDraw), parent, 0) {}

TForm1::TForm1(ErrorDraw errorDraw, QWidget* parent, std::uint32_t benchNumber)
    : QMainWindow(parent), m_errorDraw(std::move(errorDraw)), m_benchNumber(benchNumber),
      m_buttonFace(QApplication::palette().color(QPalette::Button))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kTitle);
    setWindowIcon(ProgramIcon());
    setFont(BenchFont());
    QPalette pal = palette();
    // The colour was read once, at construction. applyReadout() gives the same one back to Panel15
    // when the brake mode becomes available again, so the panel blends with the window.
    pal.setColor(QPalette::All, QPalette::Window, m_buttonFace);
    setPalette(pal);

    // The menus come first because the fixed window height set further down adds the menu bar's
    // size hint, which depends on its items and its style sheet.
    createMenus();
    auto* client = new TPanel(QStringLiteral("ClientArea"), this);
    client->setBevel(TPanel::Bevel::None);
    client->resize(kClientWidth, kClientHeight);
    setCentralWidget(client);

    TPanel* panel2 = MakePanel(QStringLiteral("Panel2"), client);
    // The top band takes 240 of the 554 pixels; panel4 fills the 314 that remain with the
    // headlines and the picture.
    client->alignChild(panel2, TPanel::Align::Top, 240);
    createControlPanel(panel2);
    createInstruments(panel2);
    TPanel* panel4 = MakePanel(QStringLiteral("Panel4"), client);
    client->alignChild(panel4, TPanel::Align::Fill);
    createPictureArea(panel4);

    // The window neither grows nor shrinks nor scrolls.
    setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());

    // The two default selections are made before any handler is attached.
    RadioButton1->setChecked(true);
    RadioButton3->setChecked(true);
    // From here on, a change of a slider or a radio button runs its handler, which works on
    // m_bench. Nothing may move a control between this call and FormCreate, which initialises
    // m_bench.
    connectControls();
#ifndef QT_NO_SESSIONMANAGER
    // The connection is direct because the session manager object is valid only during the signal,
    // and the answer must be given before it returns.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TForm1::commitSession, Qt::DirectConnection);
#endif

    // Last, because it writes the first readout into widgets that the create functions must
    // already have made.
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::createMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // Twelve items share the fixed 792-pixel bar: a narrower padding than the
    // style's keeps every one of them in view, none behind an overflow button.
    bar->setStyleSheet(QStringLiteral("QMenuBar { spacing: 2px; } QMenuBar::item { padding: 2px 4px; }"));
    const auto submenu = [bar](const char* name, const char* caption) {
        QMenu* menu = bar->addMenu(Text(caption));
        menu->setObjectName(QString::fromLatin1(name));
        // The menu and its action in the bar carry the same name, so a search by name has to give
        // the type as well.
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        return menu;
    };

    QMenu* supply = submenu("choixdelalimentation1", "Choix de l'alimentation");
    addCommand(supply, QStringLiteral("Alimentationstabilise1"), Text("Alimentation stabilisée"),
               &TForm1::Alimentationstabilise1Click);
    addCommand(supply, QStringLiteral("batterie1"), Text("batterie"), &TForm1::batterie1Click);

    QMenu* motor = submenu("Choixdumoteur1", "Choix du moteur");
    addCommand(motor, QStringLiteral("Moteurn11"), Text("Moteur Crouzet 82 830 501"), &TForm1::Moteurn11Click);
    addCommand(motor, QStringLiteral("MoteurMaxonRE302681931"), Text("Moteur Maxon RE30 268 193"),
               &TForm1::MoteurMaxonRE302681931Click);
    addCommand(motor, QStringLiteral("MoteurMabuchiRS1"), Text("Moteur Mabuchi RS-540SH/SF-5045"),
               &TForm1::MoteurMabuchiRS1Click);

    QMenu* sheets = submenu("Noticemoteur1", "Notice moteur");
    addCommand(sheets, QStringLiteral("MoteurCrouzet828305011"), Text("Moteur Crouzet 82 830 501"),
               &TForm1::MoteurCrouzet828305011Click);
    addCommand(sheets, QStringLiteral("MoteurMaxonRE302681932"), Text("Moteur Maxon RE30 268 193"),
               &TForm1::MoteurMaxonRE302681932Click);
    addCommand(sheets, QStringLiteral("MoteurMabuchiRS540SHSF50451"), Text("Moteur Mabuchi RS-540SH/SF-5045"),
               &TForm1::MoteurMabuchiRS540SHSF50451Click);

    QMenu* course = submenu("Coursmoteur1", "Cours moteur");
    addCommand(course, QStringLiteral("Cours1"), Text("Cours"), &TForm1::Cours1Click);
    addCommand(course, QStringLiteral("DocumentMaxon1"), Text("Document Maxon"), &TForm1::DocumentMaxon1Click);

    QMenu* brake = submenu("Frein1", "Frein à hystérésis");
    addCommand(brake, QStringLiteral("Gnralits1"), Text("Généralités"), &TForm1::Gnralits1Click);
    addCommand(brake, QStringLiteral("freinMagtrolHD4001"), Text("Notice frein Magtrol HD400"),
               &TForm1::freinMagtrolHD4001Click);

    // These entries have no drop-down menu: a click in the bar runs the handler at once.
    addBarCommand(QStringLiteral("Noticealimentation1"), Text("Notice alimentation"),
                  &TForm1::Noticealimentation1Click);
    addBarCommand(QStringLiteral("ravailfaire1"), Text("Travail à faire"), &TForm1::ravailfaire1Click);
    addBarCommand(QStringLiteral("Ressources1"), Text("Ressources"), &TForm1::Ressources1Click);

    QMenu* help = submenu("aide1", "Aide");
    addCommand(help, QStringLiteral("Sommaire1"), Text("Sommaire"), &TForm1::Sommaire1Click);
    addCommand(help, QStringLiteral("Aidesurlaide1"), Text("Aide sur l'aide"), &TForm1::Aidesurlaide1Click);
    addCommand(help, QStringLiteral("Apropos1"), Text("A propos...."), &TForm1::Apropos1Click);

    // The menus reached from the keyboard, as on the desktop the bench was
    // designed for: F10 opens the first one, the arrows go on from there.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    // The first item is looked up at each key press, not when the shortcut is made. The bar must
    // not be empty then, as constFirst() needs an element.
    connect(menuKey, &QShortcut::activated, this, [bar] { bar->setActiveAction(bar->actions().constFirst()); });
}

QAction* TForm1::addCommand(QMenu* menu, const QString& name, const QString& caption, Handler handler)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    ConnectHandler(action, &QAction::triggered, this, handler);
    return action;
}

QAction* TForm1::addBarCommand(const QString& name, const QString& caption, Handler handler)
{
    QAction* action = menuBar()->addAction(caption);
    action->setObjectName(name);
    ConnectHandler(action, &QAction::triggered, this, handler);
    return action;
}

// Left half of the top band: brake mode, brake, supply, footer.
void TForm1::createControlPanel(TPanel* panel2)
{
    TPanel* panel9 = MakePanel(QStringLiteral("Panel9"), panel2);
    // 395 pixels here and 395 for the instruments take 790 of the window's 792.
    panel2->alignChild(panel9, TPanel::Align::Left, 395);

    TPanel* panel21 = MakePanel(QStringLiteral("Panel21"), panel9);
    panel21->setBevel(TPanel::Bevel::None);
    // These 73 pixels and the 18, 73 and 73 stacked from the bottom make 237 in a band of 240, so
    // little room is left to enlarge one of them.
    panel9->alignChild(panel21, TPanel::Align::Top, 73);
    createBrakeModeArea(panel21);

    // Bottom panels stack upward from the footer.
    TPanel* panel12 = MakeStrip(QStringLiteral("Panel12"), panel9, Text("Panneau de comande"), kSilver);
    panel9->alignChild(panel12, TPanel::Align::Bottom, kFooterHeight);
    TPanel* panel34 = MakePanel(QStringLiteral("Panel34"), panel9);
    panel34->setBevel(TPanel::Bevel::None);
    panel9->alignChild(panel34, TPanel::Align::Bottom, 73);
    createSupplyArea(panel34);
    TPanel* panel7 = MakePanel(QStringLiteral("Panel7"), panel9);
    panel9->alignChild(panel7, TPanel::Align::Bottom, 73);
    createBrakeControls(panel7);
}

void TForm1::createBrakeModeArea(TPanel* panel21)
{
    TPanel* panel1 = MakePanel(QStringLiteral("Panel1"), panel21);
    // 56 pixels and the 17 of the strip below fill the 73 of panel21.
    panel21->alignChild(panel1, TPanel::Align::Top, 56);
    TPanel* panel24 = MakeStrip(QStringLiteral("Panel24"), panel21, Text("Verrouillage mécanique pour mesure couple bloqué."));
    panel21->alignChild(panel24, TPanel::Align::Bottom, kStripHeight);

    // applyReadout() enables or disables this panel as a whole; its two radio buttons follow,
    // since a disabled parent disables its children.
    Panel15 = MakePanel(QStringLiteral("Panel15"), panel1);
    Panel15->setSingleBorder(true);
    Panel15->setColor(m_buttonFace);
    panel1->alignChild(Panel15, TPanel::Align::Left, 112);
    RadioButton1 = MakeRadio(QStringLiteral("RadioButton1"), Panel15, Text("Couple frein"), {8, 4, 90, 17});
    RadioButton2 = MakeRadio(QStringLiteral("RadioButton2"), Panel15, Text("Couple bloqué"), {8, 29, 95, 17});

    // Panel17, the hint, and Panel20, the warning, fill the same place. The radio button handlers
    // show one and hide the other.
    Panel17 = MakePanel(QStringLiteral("Panel17"), panel1);
    Panel17->setSingleBorder(true);
    panel1->alignChild(Panel17, TPanel::Align::Fill);
    MakeLabel(QStringLiteral("Label3"), Panel17, Text("Verrouilage mécanique,"), 78, 9, kGreenText);
    MakeLabel(QStringLiteral("Label4"), Panel17, Text("accessible si vitesse = 0 et couple = 0."), 50, 27, kGreenText);

    Panel20 = MakePanel(QStringLiteral("Panel20"), panel1);
    Panel20->setSingleBorder(true);
    // Hidden at first to match RadioButton1, which the constructor selects without running its
    // handler.
    Panel20->hide();
    panel1->alignChild(Panel20, TPanel::Align::Fill);
    MakeLabel(QStringLiteral("Label7"), Panel20, Text("Attention, risque de détérioration "), 54, 9, kRedText);
    MakeLabel(QStringLiteral("Label6"), Panel20, Text("dû aux fortes intensités"), 77, 27, kRedText);
}

void TForm1::createBrakeControls(TPanel* panel7)
{
    MakeStrip(QStringLiteral("Panel6"), panel7, Text("fin"))->setGeometry(60, 8, 41, 17);
    ScrollBar1 = MakeSlider(QStringLiteral("ScrollBar1"), panel7, kFineBrakeMax, 104, 8, Text("Freinage fin"));
    MakeStrip(QStringLiteral("Panel10"), panel7, Text("gros"))->setGeometry(60, 32, 41, 17);
    ScrollBar3 = MakeSlider(QStringLiteral("ScrollBar3"), panel7, kCoarseBrakeMax, 104, 32, Text("Freinage gros"));
    MakeLabel(QStringLiteral("Label5"), panel7, Text("freinage %"), 324, 8);
    Edit5 = MakeReadout(QStringLiteral("Edit5"), panel7, {324, 24, 41, 17});
    Edit5->setAccessibleName(Text("Intensité de freinage (%)"));
    TPanel* panel16 = MakeStrip(QStringLiteral("Panel16"), panel7,
                                Text("Intensité de freinage %  (freinage maxi=280mN.m)") + QString(14, QLatin1Char(' ')));
    panel7->alignChild(panel16, TPanel::Align::Bottom, kStripHeight);
}

void TForm1::createSupplyArea(TPanel* panel34)
{
    // Exactly one of the three is shown at a time.
    Panel36 = MakeStrip(QStringLiteral("Panel36"), panel34, Text("Alimentation"));
    panel34->alignChild(Panel36, TPanel::Align::Bottom, kStripHeight);

    Panel13 = MakePanel(QStringLiteral("Panel13"), panel34);
    // Hidden until a supply is chosen; Panel36, a plain strip, stands in its place until then.
    Panel13->hide();
    panel34->alignChild(Panel13, TPanel::Align::Bottom, 73);
    MakeStrip(QStringLiteral("Panel28"), Panel13, Text("fin"))->setGeometry(60, 8, 41, 17);
    ScrollBar4 = MakeSlider(QStringLiteral("ScrollBar4"), Panel13, kFineVoltageMax, 104, 8, Text("Tension fin"));
    MakeStrip(QStringLiteral("Panel11"), Panel13, Text("gros"))->setGeometry(60, 32, 41, 17);
    ScrollBar2 = MakeSlider(QStringLiteral("ScrollBar2"), Panel13, kCoarseVoltageMax, 104, 32, Text("Tension gros"));
    LabeledEdit6 = MakeLabeledReadout(QStringLiteral("LabeledEdit6"), Panel13, {324, 24, 41, 21}, Text("(Volt)"),
                                      Text("Tension alimentation moteur (Volt)"));
    TPanel* panel14 = MakeStrip(QStringLiteral("Panel14"), Panel13, Text("Tension alimentation moteur (0-15volts)"));
    Panel13->alignChild(panel14, TPanel::Align::Bottom, kStripHeight);

    Panel31 = MakePanel(QStringLiteral("Panel31"), panel34);
    Panel31->hide();
    panel34->alignChild(Panel31, TPanel::Align::Bottom, 73);
    TPanel* panel30 = MakePanel(QStringLiteral("Panel30"), Panel31);
    panel30->setGeometry(60, 8, 245, 41);
    RadioButton3 = MakeRadio(QStringLiteral("RadioButton3"), panel30, Text("Contact ouvert"), {60, 2, 113, 17});
    RadioButton4 = MakeRadio(QStringLiteral("RadioButton4"), panel30, Text("Contact fermé"), {60, 22, 113, 17});
    TPanel* panel32 = MakeStrip(QStringLiteral("Panel32"), Panel31, Text("Batterie "));
    Panel31->alignChild(panel32, TPanel::Align::Bottom, kStripHeight);
}

// Right half of the top band: the four instruments.
void TForm1::createInstruments(TPanel* panel2)
{
    TPanel* panel8 = MakePanel(QStringLiteral("Panel8"), panel2);
    panel2->alignChild(panel8, TPanel::Align::Right, 395);
    MakeLabel(QStringLiteral("Label1"), panel8, Text("Les instruments de mesure ont une erreur de +/- 2% maxi"), 64, 32);

    TPanel* panel19 = MakeStrip(QStringLiteral("Panel19"), panel8, Text("Instruments de mesure"), kSilver);
    panel8->alignChild(panel19, TPanel::Align::Bottom, kFooterHeight);
    TPanel* panel18 = MakePanel(QStringLiteral("Panel18"), panel8);
    panel18->setBevel(TPanel::Bevel::Lowered);
    panel8->alignChild(panel18, TPanel::Align::Bottom, 145);

    struct Instrument {
        const char* box;
        QPoint place;
        const char* readout;
        QRect readoutBox;
        const char* unit;
        const char* strip;
        const char* caption;
    };
    // The boxes are 73 high but the rows start at 0 and 72, so they overlap by one pixel and end
    // at 72 + 73 = 145, the height given to panel18. Two columns of 196 end at 392. A change to
    // one of these sizes has to be carried to the others.
    const Instrument instruments[] = {
        {"Panel26", {0, 0}, "LabeledEdit3", {38, 20, 121, 21}, "(Ampère)", "Panel27", "Ampère-mètre n°1"},
        {"Panel25", {196, 0}, "LabeledEdit4", {38, 20, 121, 21}, "(mN.m)", "Panel29", "Mesure de couple"},
        {"Panel37", {0, 72}, "LabeledEdit1", {44, 20, 117, 21}, "(Volt)", "Panel38", "Voltmètre"},
        {"Panel22", {196, 72}, "LabeledEdit2", {38, 20, 121, 21}, "(Tr/mn))", "Panel23", "Compte-tours"},
    };
    for (const Instrument& in : instruments) {
        TPanel* box = MakePanel(QString::fromLatin1(in.box), panel18);
        box->setGeometry(QRect(in.place, QSize(196, 73)));
        // The accessible name joins caption and unit, for example "Voltmètre (Volt)", and serves
        // both the box and its readout.
        const QString spoken = Text(in.caption) + QLatin1Char(' ') + Text(in.unit);
        box->setAccessibleName(spoken);
        QLineEdit* edit = MakeLabeledReadout(QString::fromLatin1(in.readout), box, in.readoutBox, Text(in.unit), spoken);
        TPanel* strip = MakeStrip(QString::fromLatin1(in.strip), box, Text(in.caption));
        box->alignChild(strip, TPanel::Align::Bottom, kStripHeight);
        const QString readout = QString::fromLatin1(in.readout);
        // The name in the table decides which member receives the readout. The last branch takes
        // any name not tested before it, so a row added to the table needs its own test or it
        // would replace LabeledEdit4.
        if (readout == QLatin1String("LabeledEdit1"))
            LabeledEdit1 = edit;
        else if (readout == QLatin1String("LabeledEdit2"))
            LabeledEdit2 = edit;
        else if (readout == QLatin1String("LabeledEdit3"))
            LabeledEdit3 = edit;
        else
            LabeledEdit4 = edit;
    }
}

// Bottom band: the two headlines and the picture of the bench.
void TForm1::createPictureArea(TPanel* panel4)
{
    const auto headline = [panel4](const char* name, const char* caption) {
        TPanel* panel = MakePanel(QString::fromLatin1(name), panel4, Text(caption));
        panel->setColor(kHeadlineColor);
        // Red marks a choice still to be made; the supply and motor commands turn their headline
        // black and replace its caption.
        panel->setTextColor(kRedText);
        panel->setFont(HeadlineFont());
        panel4->alignChild(panel, TPanel::Align::Top, 23);
        return panel;
    };
    Panel33 = headline("Panel33", "Choisir une alimentation");
    Panel5 = headline("Panel5", "Choisir un moteur");

    Image1 = new QLabel(panel4);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setAccessibleName(Text("Photo du banc"));
    panel4->alignChild(Image1, TPanel::Align::Fill);
}

void TForm1::connectControls()
{
    // valueChanged is emitted only when the value really changes, so setting a slider to the
    // position it already has runs no handler.
    const auto onChange = [this](QScrollBar* bar, Handler handler) {
        ConnectHandler(bar, &QScrollBar::valueChanged, this, handler);
    };
    onChange(ScrollBar1, &TForm1::ScrollBar1Change);
    onChange(ScrollBar2, &TForm1::ScrollBar2Change);
    onChange(ScrollBar3, &TForm1::ScrollBar3Change);
    onChange(ScrollBar4, &TForm1::ScrollBar4Change);

    // Only becoming selected runs a handler; deselection runs nothing.
    const auto onSelect = [this](QRadioButton* button, Handler handler) {
        // Switching between two buttons emits toggled from both, once with true and once with
        // false; without the test both handlers would run. The handler is captured by value
        // because the lambda outlives this function.
        ConnectHandler(button, &QRadioButton::toggled, this, [this, handler](bool selected) {
            if (selected)
                (this->*handler)();
        });
    };
    onSelect(RadioButton1, &TForm1::RadioButton1Click);
    onSelect(RadioButton2, &TForm1::RadioButton2Click);
    onSelect(RadioButton3, &TForm1::RadioButton3Click);
    onSelect(RadioButton4, &TForm1::RadioButton4Click);
}

// The window borrows these pointers and does not delete them. Each command that opens one tests it
// for null first, so the bench also works without them.
void TForm1::setSecondaryWindows(TOKBottomDlg* help, TAboutBox* about, TForm4* resources)
{
    m_helpDialog = help;
    m_aboutBox = about;
    m_resources = resources;
}

// A question set here replaces the built-in one entirely, and the close note is then not used.
void TForm1::setCloseQuestion(CloseQuestion question) { m_closeQuestion = std::move(question); }

// The note is a function, not a text: it is called at the moment of closing and so describes the
// state at that time.
void TForm1::setCloseNote(CloseNote note) { m_closeNote = std::move(note); }

bool TForm1::AskCloseConfirmation(QWidget* parent, const QString& note)
{
    const QString question = Text("Fermer le programme?");
    // Escape and the dialog's close box count as "Annuler".
    return AskQuestion(parent, Text("Confirmation"), note.isEmpty() ? question : question + QLatin1Char('\n') + note,
                       Text("OK"), Text("Annuler"), DefaultAnswer::Yes);
}

void TForm1::setHandlerTrace(HandlerTrace trace) { m_trace = std::move(trace); }

QScrollBar* TForm1::slider(Slider which) const
{
    // The numbers in the names do not pair up: for the brake, ScrollBar1 is fine and ScrollBar3
    // coarse; for the voltage, ScrollBar4 is fine and ScrollBar2 coarse.
    switch (which) {
    case Slider::FineBrake: return ScrollBar1;
    case Slider::CoarseBrake: return ScrollBar3;
    case Slider::FineVoltage: return ScrollBar4;
    case Slider::CoarseVoltage: return ScrollBar2;
    }
    // Reached only with a value outside the enumeration. moveSlider() uses the result without a
    // test, so it must be given a listed slider.
    return nullptr;
}

// Unlike setPosition(), this leaves the signal on, so the handler runs as it does when the user
// moves the thumb. The slider clamps the position to its range.
void TForm1::moveSlider(Slider which, int position) { slider(which)->setValue(position); }

// Reads the widgets rather than m_lastReadout, so it returns what is really on display, including
// a text changed since the last readout was applied.
TReadout TForm1::displayedReadout() const
{
    TReadout shown;
    shown.TachometerText = LabeledEdit2->text().toStdString();
    shown.BrakePercentText = Edit5->text().toStdString();
    shown.AmmeterText = LabeledEdit3->text().toStdString();
    shown.VoltmeterText = LabeledEdit1->text().toStdString();
    shown.SupplyPanelText = LabeledEdit6->text().toStdString();
    shown.TorqueText = LabeledEdit4->text().toStdString();
    shown.BrakeModeEnabled = Panel15->isEnabled();
    return shown;
}

void TForm1::trace(const QString& step) const
{
    if (m_trace)
        m_trace(step);
}

// Moves a slider and runs its handler as a plain call, once at most and only if the position
// changed. The comparison uses the clamped value: asking for more than the maximum on a slider
// already at its maximum runs nothing.
void TForm1::setPosition(QScrollBar* bar, int position, Handler handler)
{
    const int before = bar->value();
    {
        // The inner block ends the blocking before the handler is called, so the signals of what
        // the handler changes go out normally. While it lasts, other listeners of this slider hear
        // nothing.
        const QSignalBlocker blocker(bar);
        bar->setValue(position);  // clamps to the range
    }
    if (bar->value() != before)
        (this->*handler)();
}

void TForm1::select(QRadioButton* button, Handler handler)
{
    // An already selected button runs nothing, so a caller that needs the handler's other effects
    // must produce them itself, as ResetBench does with the battery picture.
    if (button->isChecked())
        return;
    {
        const QSignalBlocker blocker(button);
        // The button being deselected is not blocked and still emits toggled, but
        // connectControls() ignores deselection, so the handler called below is the only one to
        // run.
        button->setChecked(true);  // the other button of the group is deselected
    }
    (this->*handler)();
}

// Works from m_bench and not from the controls, so a handler must store its new value before
// calling this.
void TForm1::solve()
{
    trace(QStringLiteral("Solve"));
    applyReadout(SolveOperatingPoint(m_bench, m_decimalSeparator));
}

// Used after a reset or a supply change, when the fields of m_bench have been set directly and no
// new operating point is asked for.
void TForm1::showReadings()
{
    trace(QStringLiteral("ShowReadings"));
    applyReadout(ShowReadings(m_bench, m_decimalSeparator));
}

void TForm1::applyReadout(const TReadout& readout)
{
    // The copy is kept and the widgets are filled before the signal at the end, so a listener
    // finds the stored readout and the display in agreement.
    m_lastReadout = readout;
    LabeledEdit2->setText(QString::fromStdString(readout.TachometerText));
    Edit5->setText(QString::fromStdString(readout.BrakePercentText));
    LabeledEdit3->setText(QString::fromStdString(readout.AmmeterText));
    LabeledEdit1->setText(QString::fromStdString(readout.VoltmeterText));
    LabeledEdit6->setText(QString::fromStdString(readout.SupplyPanelText));
    LabeledEdit4->setText(QString::fromStdString(readout.TorqueText));
    Panel15->setEnabled(readout.BrakeModeEnabled);
    // The brake mode panel turns cream while it cannot be used and takes the window's colour again
    // afterwards.
    Panel15->setColor(readout.BrakeModeEnabled ? m_buttonFace : kCream);
    emit readoutApplied();
}

void TForm1::loadPicture(const QString& path)
{
    trace(QStringLiteral("Load ") + path);
    const QImage picture = LoadPicture(path);  // throws, leaving the shown picture as it was
    // A null image returned without an exception means there is nothing to show, so the former
    // picture is removed rather than left on display.
    if (picture.isNull())
        Image1->clear();
    else
        Image1->setPixmap(QPixmap::fromImage(picture));
}

// ---- Window events ----

void TForm1::FormCreate()
{
    trace(QStringLiteral("FormCreate"));
    ResourcesPath = CurrentFolder();
    // ProgramWindows passes both paths to the resources browser right after building the bench, so
    // they have to be set before the constructor ends.
    ResourcesHome = JoinStoredPath(ResourcesPath, QStringLiteral("\\Ressources"));
    // Read before InitBench, which needs the separator for the first texts.
    m_decimalSeparator = UserDecimalSeparator();
    // Only an empty draw is replaced. The seed is kept as the bench number, which gives a bench
    // started without a number one of its own.
    if (!m_errorDraw) {
        m_benchNumber = TimeOfDaySeed();
        m_errorDraw = SeededErrorDraw(m_benchNumber);
    }
    const ErrorDraw draw = m_errorDraw;
    applyReadout(InitBench(m_bench, draw, m_decimalSeparator));
}

bool TForm1::FormCloseQuery()
{
    trace(QStringLiteral("FormCloseQuery"));
    // A question set by the caller has priority; otherwise the built-in one is asked, with the
    // note if a note function was given.
    return m_closeQuestion ? m_closeQuestion() : AskCloseConfirmation(this, m_closeNote ? m_closeNote() : QString());
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // The session's end was already agreed to: the close that follows the
    // session manager's "die" must not ask a second time, nor be refused.
    if (m_sessionEndAgreed) {
        event->accept();
        return;
    }
    bool allowed = false;
    // The answer starts as a refusal, so if the question ends without giving one the window stays
    // open.
    RunHandler([&] { allowed = FormCloseQuery(); });
    if (allowed)
        event->accept();
    else
        event->ignore();
}

// Logging off or shutting down: the same question; "Annuler" tells the
// session manager that the program declines to end.
void TForm1::commitSession(QSessionManager& manager)
{
    // Each request is a new ending: after one that another program cancelled,
    // the session went on and the user is asked again.
    m_sessionEndAgreed = false;
    // allowsInteraction() asks the session manager for leave to show a dialog, and release() gives
    // that leave back once the question is over.
    if (confirmSessionEnd(manager.allowsInteraction()))
        manager.release();
    else
        manager.cancel();
}

bool TForm1::confirmSessionEnd(bool mayAsk)
{
    // Once agreed, the answer stands: a further call returns it without asking again, until
    // commitSession() clears it for a new request.
    if (!m_sessionEndAgreed) {
        // The opposite start to closeEvent(): when nothing is asked, or the question ends without
        // an answer, the session is allowed to end.
        bool allowed = true;
        // Without leave to ask, the session ends all the same: asking would
        // only hold it up.
        if (mayAsk)
            RunHandler([&] { allowed = FormCloseQuery(); });
        m_sessionEndAgreed = allowed;
    }
    return m_sessionEndAgreed;
}

void TForm1::changeEvent(QEvent* event)
{
    // The user changed the regional settings: the next texts use the new separator.
    if (event->type() == QEvent::LocaleChange)
        m_decimalSeparator = UserDecimalSeparator();
    QMainWindow::changeEvent(event);
}

void TForm1::showEvent(QShowEvent* event)
{
    // A window receives a show event each time it is shown, not just the first; the flag keeps a
    // later one from moving it away from where the user put it.
    if (!m_centred) {
        m_centred = true;
        CentreOnScreen(*this);
    }
    QMainWindow::showEvent(event);
}

// ---- Supply ----

void TForm1::Alimentationstabilise1Click()
{
    trace(QStringLiteral("Alimentationstabilise1Click"));
    ResetBench();  // the previous supply back to rest
    SetSupplyKind(m_bench, kStabilisedSupply);
    // ResetBench chooses its branch from SupplyKind, so the first call puts back the controls of
    // the old supply and this one those of the new. Coming from the battery, the first clears the
    // brake and opens the contact; this one also returns the voltage sliders to zero and switches
    // the supply off.
    ResetBench();
    loadPicture(QStringLiteral("image/moteur.jpg"));
    Panel33->setTextColor(Qt::black);
    Panel33->setCaption(Text("Alimentation stabilisée"));
    Panel36->hide();
    Panel13->show();
    Panel31->hide();
    // The supply is connected after both resets, so nothing they write to m_bench comes after the
    // connection; showReadings() then displays the result.
    ConnectStabilisedSupply(m_bench);
    showReadings();
}

void TForm1::batterie1Click()
{
    trace(QStringLiteral("batterie1Click"));
    ResetBench();
    SetSupplyKind(m_bench, kBattery);
    // This time the battery branch runs: the contact is put back to open and the brake to zero,
    // whatever supply was in use before.
    ResetBench();
    loadPicture(QStringLiteral("image/batO.jpg"));
    Panel33->setTextColor(Qt::black);
    Panel33->setCaption(Text("Batterie"));
    Panel36->hide();
    Panel31->show();
    Panel13->hide();
    ConnectBattery(m_bench);
    showReadings();
}

void TForm1::ScrollBar2Change()
{
    trace(QStringLiteral("ScrollBar2Change"));
    // The position is read from the slider itself, so the handler does the same work whether the
    // signal or setPosition() called it.
    StoreVoltageCoarse(m_bench, ScrollBar2->value());
    solve();
}

void TForm1::ScrollBar4Change()
{
    trace(QStringLiteral("ScrollBar4Change"));
    StoreVoltageFine(m_bench, ScrollBar4->value());
    solve();
}

void TForm1::RadioButton3Click()
{
    trace(QStringLiteral("RadioButton3Click"));
    // batO.jpg goes with the open contact and batF.jpg with the closed one; the two contact
    // handlers differ only in the picture and the value stored.
    loadPicture(QStringLiteral("image/batO.jpg"));
    StoreContactOpen(m_bench);
    solve();
}

void TForm1::RadioButton4Click()
{
    trace(QStringLiteral("RadioButton4Click"));
    loadPicture(QStringLiteral("image/batF.jpg"));
    StoreContactClosed(m_bench);
    solve();
}

// ---- Motor and brake ----

void TForm1::chooseMotor(int motorIndex)
{
    // The reset comes first, so the motor is changed with the controls at rest. Nothing is solved
    // here: the next control the user moves computes with the new motor.
    ResetBench();
    ChooseMotor(m_bench, motorIndex);
    Panel5->setTextColor(Qt::black);
    Panel5->setCaption(Text("Moteur ") + QString::fromUtf8(MotorName(motorIndex)));
}

void TForm1::Moteurn11Click()
{
    trace(QStringLiteral("Moteurn11Click"));
    // The index selects the motor both in ChooseMotor and in MotorName, so the simulation and the
    // headline agree: 1 is the Crouzet, 2 the Maxon, 3 the Mabuchi.
    chooseMotor(1);
}

void TForm1::MoteurMaxonRE302681931Click()
{
    trace(QStringLiteral("MoteurMaxonRE302681931Click"));
    chooseMotor(2);
}

void TForm1::MoteurMabuchiRS1Click()
{
    trace(QStringLiteral("MoteurMabuchiRS1Click"));
    chooseMotor(3);
}

void TForm1::ScrollBar1Change()
{
    trace(QStringLiteral("ScrollBar1Change"));
    StoreBrakeFine(m_bench, ScrollBar1->value());
    // The percentage is read from m_bench after the store above, so this line cannot move before
    // it. solve() then writes the field again from its readout.
    Edit5->setText(QString::fromStdString(FormatReading(m_bench.BrakePercent, 2, m_decimalSeparator)));
    solve();
}

void TForm1::ScrollBar3Change()
{
    trace(QStringLiteral("ScrollBar3Change"));
    StoreBrakeCoarse(m_bench, ScrollBar3->value());
    Edit5->setText(QString::fromStdString(FormatReading(m_bench.BrakePercent, 2, m_decimalSeparator)));
    solve();
}

void TForm1::RadioButton1Click()
{
    trace(QStringLiteral("RadioButton1Click"));
    SetLockedRotor(m_bench, false);
    // The rotor state is stored before the solve, which uses it; the hint and the warning are
    // exchanged once the readout is on display.
    solve();
    Panel17->show();
    Panel20->hide();
}

void TForm1::RadioButton2Click()
{
    trace(QStringLiteral("RadioButton2Click"));
    SetLockedRotor(m_bench, true);
    solve();
    Panel17->hide();
    Panel20->show();
}

void TForm1::ResetBench()
{
    trace(QStringLiteral("ResetBench"));
    // With neither supply chosen yet, both branches are skipped and only the fields and the
    // readings are reset.
    if (m_bench.SupplyKind == kStabilisedSupply) {
        // Each slider that really moves runs its handler, which stores the value and solves. If
        // only ScrollBar2 is away from zero, ScrollBar2Change alone runs, giving one solve before
        // the final display.
        setPosition(ScrollBar1, 0, &TForm1::ScrollBar1Change);
        setPosition(ScrollBar2, 0, &TForm1::ScrollBar2Change);
        setPosition(ScrollBar3, 0, &TForm1::ScrollBar3Change);
        setPosition(ScrollBar4, 0, &TForm1::ScrollBar4Change);
        select(RadioButton1, &TForm1::RadioButton1Click);
        SwitchOffSupply(m_bench);
    } else if (m_bench.SupplyKind == kBattery) {
        // Loaded here because select() does nothing when the contact is already open, and the
        // picture might then be another one.
        loadPicture(QStringLiteral("image/batO.jpg"));
        setPosition(ScrollBar3, 0, &TForm1::ScrollBar3Change);
        setPosition(ScrollBar1, 0, &TForm1::ScrollBar1Change);
        select(RadioButton1, &TForm1::RadioButton1Click);
        select(RadioButton3, &TForm1::RadioButton3Click);
    }
    // After the controls, because their handlers write to m_bench and solve; done earlier, this
    // reset would be partly overwritten.
    ResetBenchFields(m_bench);
    showReadings();
}

// ---- Documents, resources and dialogs ----

void TForm1::MoteurCrouzet828305011Click() { OpenDocument(DocumentPaths::Crouzet); }
// The document commands leave the bench and its readouts untouched: each passes one entry of
// DocumentPaths to OpenDocument.
void TForm1::MoteurMaxonRE302681932Click() { OpenDocument(DocumentPaths::Maxon); }
void TForm1::MoteurMabuchiRS540SHSF50451Click() { OpenDocument(DocumentPaths::Mabuchi); }
void TForm1::Cours1Click() { OpenDocument(DocumentPaths::Course); }
void TForm1::DocumentMaxon1Click() { OpenDocument(DocumentPaths::MaxonTechnology); }
void TForm1::Gnralits1Click() { OpenDocument(DocumentPaths::BrakeGeneral); }
void TForm1::freinMagtrolHD4001Click() { OpenDocument(DocumentPaths::BrakeMagtrol); }
void TForm1::Noticealimentation1Click() { OpenDocument(DocumentPaths::Supply); }
void TForm1::ravailfaire1Click() { OpenDocument(DocumentPaths::Assignment); }
void TForm1::Sommaire1Click() { OpenDocument(DocumentPaths::Contents); }

void TForm1::Ressources1Click()
{
    trace(QStringLiteral("Ressources1Click"));
    // FormCreate leaves this path at the current folder; from the first use of the command it
    // points to the Ressources folder below it. It is worked out again at each call, even when
    // there is no browser to show.
    ResourcesPath = JoinStoredPath(CurrentFolder(), QStringLiteral("\\Ressources"));
    if (m_resources == nullptr)
        return;
    // The browser is not modal, so it may already be open behind the bench: showing it again would
    // not bring it forward, hence the two calls that follow.
    m_resources->show();
    m_resources->raise();
    m_resources->activateWindow();
}

void TForm1::Aidesurlaide1Click()
{
    trace(QStringLiteral("Aidesurlaide1Click"));
    // exec() returns only when the dialog is closed, so the bench does not respond to the user in
    // the meantime.
    if (m_helpDialog != nullptr)
        m_helpDialog->exec();
}

void TForm1::Apropos1Click()
{
    trace(QStringLiteral("Apropos1Click"));
    if (m_aboutBox != nullptr)
        m_aboutBox->exec();
}

}  // namespace ardemix
