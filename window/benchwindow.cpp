// The bench window's construction: its panels, controls, instruments and
// menus, laid out as designed, and the accessors that tests and the other
// windows use. The event handling lives in benchwindowhandlers.cpp.
#include "benchwindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QSessionManager>
#include <QTimer>
#include <QSignalBlocker>

#include "announcer.h"
#include "benchaccessible.h"
#include "benchcolours.h"
#include "benchfont.h"
#include "benchslider.h"
#include "connecthandler.h"
#include "controls.h"
#include "documentlauncher.h"
#include "errorbox.h"
#include "jpegpicture.h"
#include "menukey.h"
#include "catalogue.h"
#include "programicon.h"
#include "readout.h"
#include "questionbox.h"
#include "solver.h"
#include "aboutbox.h"
#include "resourcesbrowser.h"
#include "helpdialog.h"
#include "textcolours.h"
#include "benchpanel.h"
#include "windowplacement.h"

namespace ardemix {

namespace {

// The design's client area below the menu bar.
constexpr int kClientWidth = 792;
// With the width, this is the size given to the client panel, menu bar excluded. Panel2 takes 240
// of these pixels from the top, which leaves 314 for Panel4 below it.
constexpr int kClientHeight = 554;
constexpr int kStripHeight = 17;
constexpr int kFooterHeight = 18;
constexpr int kLabelSpacing = 3;  // between a readout box and its unit label
constexpr int kConfirmationMilliseconds = 4000;

const QString kTitle = QStringLiteral(
    "Simulation de Ardemix \u00e0 aimants permanents par l'\u00e9quipe du projet Ardemix, "
    "atelier de g\u00e9nie \u00e9lectrique.");

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }
QString Caption(const std::string& utf8) { return QString::fromStdString(utf8); }

// The design's names of the commands that tests, the handler trace and
// accessibility rely on, made from captions the commands no longer all
// have. A command the design lacks (a motor added to the catalogue) is
// named after its caption (MenuCommandName).
QString DesignMotorCommand(int motor)
{
    // Motors are numbered from 1, so motor 1 reads names[0]. Zero, a negative number or one past
    // the end, such as 4, yields a null string, which addCommand treats as a request for a name
    // made from the caption.
    const char* const names[] = {"Moteurn11", "MoteurMaxonRE302681931", "MoteurMabuchiRS1"};
    return motor >= 1 && motor <= static_cast<int>(std::size(names)) ? QString::fromLatin1(names[motor - 1])
                                                                       : QString();
}

QString DesignDocumentCommand(BenchDocument document)
{
    switch (document) {
    case BenchDocument::Contents: return QStringLiteral("Sommaire1");
    case BenchDocument::Course: return QStringLiteral("Cours1");
    case BenchDocument::MakerNote: return QStringLiteral("DocumentMaxon1");
    case BenchDocument::BrakeOverview: return QStringLiteral("Gnralits1");
    case BenchDocument::BrakeNotice: return QStringLiteral("freinMagtrolHD4001");
    case BenchDocument::SupplyNotice: return QStringLiteral("Noticealimentation1");
    case BenchDocument::Assignment: return QStringLiteral("ravailfaire1");
    }
    return {};
}

BenchPanel* MakePanel(const QString& name, QWidget* parent, const QString& caption = {})
{
    auto* panel = new BenchPanel(name, parent);
    panel->setCaption(caption);
    return panel;
}

// A caption strip or caption box: a panel in cream (or silver) with a text.
BenchPanel* MakeStrip(const QString& name, QWidget* parent, const QString& caption, const QColor& color = kCream)
{
    BenchPanel* strip = MakePanel(name, parent, caption);
    strip->setColor(color);
    return strip;
}

QLabel* MakeLabel(const QString& name, QWidget* parent, const QString& text, int x, int y,
                  const QColor& color = {})
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    if (color.isValid()) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::All, QPalette::WindowText, color);
        label->setPalette(pal);
    }
    label->adjustSize();
    label->move(x, y);
    return label;
}

// Returns the base type, but the object built is a BenchSlider; BenchWindow::makeSlider relies on
// that when it casts the pointer back.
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
    // Placed at x = 104, as the bench's four sliders are, the bar's last column is 304, which
    // leaves a gap before the readouts that start at 324.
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
    pal.setColor(QPalette::All, QPalette::Base, kReadoutColor);
    edit->setPalette(pal);
    return edit;
}

// A readout box with its unit label just above it.
// `spokenUnit`, when given, is what a screen reader says for a unit label
// whose shown text is not meant to be read as it stands.
QLineEdit* MakeLabeledReadout(const QString& name, QWidget* parent, const QRect& box, const QString& unit,
                              const QString& accessibleName, const QString& spokenUnit = {})
{
    QLineEdit* edit = MakeReadout(name, parent, box);
    auto* label = new QLabel(unit, parent);
    label->setObjectName(name + QStringLiteral("Label"));
    if (!spokenUnit.isEmpty() && spokenUnit != unit)
        label->setAccessibleName(spokenUnit);
    label->setBuddy(edit);
    label->adjustSize();
    // The label's height counts in its position, so adjustSize has to come first: for a box at y =
    // 20 and a label 13 pixels high, the label goes to y = 20 - 3 - 13 = 4.
    label->move(box.x(), box.y() - kLabelSpacing - label->height());
    edit->setAccessibleName(accessibleName);
    return edit;
}

QRadioButton* MakeRadio(const QString& name, QWidget* parent, const QString& caption, const QRect& box)
{
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(box);
    return button;
}

}  // namespace

// The number both seeds the error draw and is stored, while the next constructor takes a ready
// draw and stores 0 as the number.
BenchWindow::BenchWindow(std::uint32_t benchNumber, QWidget* parent) : BenchWindow(SeededErrorDraw(benchNumber), parent, benchNumber) {}

BenchWindow::BenchWindow(ErrorDraw errorDraw, QWidget* parent) : BenchWindow(std::move(errorDraw), parent, 0) {}

// Both other constructors end here, and the order of the steps matters. The menus come first
// because fitToScreen adds the menu bar's height to the client's. The panels must exist before the
// default selections, the connections and the tab order, which all use pointers that the create
// functions fill in. m_buttonFace is read in the initialiser list because both the window's
// palette and the brake mode selector use it.
BenchWindow::BenchWindow(ErrorDraw errorDraw, QWidget* parent, std::uint32_t benchNumber)
    : QMainWindow(parent), m_errorDraw(std::move(errorDraw)), m_benchNumber(benchNumber),
      m_buttonFace(QApplication::palette().color(QPalette::Button))
{
    InstallBenchAccessibility();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kTitle);
    setWindowIcon(ProgramIcon());
    setFont(BenchFont());
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, m_buttonFace);
    setPalette(pal);

    createMenus();
    // The design's client area keeps its layout; where the screen cannot
    // show it whole, it scrolls inside the window (fitToScreen).
    m_clientScroll = new QScrollArea(this);
    m_clientScroll->setObjectName(QStringLiteral("ClientScroll"));
    SetUpScrolledContent(*m_clientScroll);
    auto* client = new BenchPanel(QStringLiteral("ClientArea"), m_clientScroll);
    // Without a bevel the inner rectangle is the whole panel, so the two bands share the full 792
    // by 554 pixels.
    client->setBevel(BenchPanel::Bevel::None);
    client->resize(kClientWidth, kClientHeight);
    m_clientScroll->setWidget(client);
    setCentralWidget(m_clientScroll);
    m_announcer = new Announcer(client);

    BenchPanel* panel2 = MakePanel(QStringLiteral("Panel2"), client);
    client->alignChild(panel2, BenchPanel::Align::Top, 240);
    createControlPanel(panel2);
    createInstruments(panel2);
    BenchPanel* panel4 = MakePanel(QStringLiteral("Panel4"), client);
    client->alignChild(panel4, BenchPanel::Align::Fill);
    createPictureArea(panel4);

    // The window neither grows nor shrinks; it scrolls only on a screen
    // smaller than it.
    fitToScreen();

    // Readable text on the fixed backgrounds under a dark desktop theme.
    PinTextColours(*this);

    // The two default selections are made before any handler is attached.
    m_brakeModeButton->setChecked(true);
    m_contactOpenButton->setChecked(true);
    connectControls();
    setTabOrder();
#ifndef QT_NO_SESSIONMANAGER
    // The handler has to run inside the signal: the session manager arrives by reference and
    // expects its answer before the emission returns.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &BenchWindow::commitSession, Qt::DirectConnection);
#endif

    FormCreate();
}

BenchWindow::~BenchWindow() = default;

void BenchWindow::createMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // Twelve items share the fixed 792-pixel bar: a narrower padding than the
    // style's keeps every one of them in view, none behind an overflow button.
    bar->setStyleSheet(QStringLiteral("QMenuBar { spacing: 2px; } QMenuBar::item { padding: 2px 4px; }"));
    // The menu and its action get the same name, so a search for either type finds it.
    // MenuCommandName looks through these actions as well: next to the menu Frein1, a command
    // captioned Frein would be named Frein2.
    const auto submenu = [bar](const char* name, const std::string& caption) {
        QMenu* menu = bar->addMenu(Caption(caption));
        menu->setObjectName(QString::fromLatin1(name));
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        return menu;
    };

    // The supplies, motors and documents are the catalogue's.
    QMenu* supply = submenu("choixdelalimentation1", Catalogue().Captions.SupplyMenu);
    for (const SupplyEntry& entry : Catalogue().Supplies) {
        // A copy of the number, so that the handler holds the kind itself and no reference to the
        // loop's entry.
        const std::int32_t kind = entry.Kind;
        m_supplyCommands[kind] = addCommand(supply, {}, QString::fromStdString(entry.MenuCaption),
                                            [this, kind] { onSupplyChosen(kind); });
    }
    QMenu* motor = submenu("Choixdumoteur1", Catalogue().Captions.MotorMenu);
    for (int m = 1; m <= MotorCount(); ++m)
        m_motorCommands.push_back(addCommand(motor, DesignMotorCommand(m), QString::fromStdString(Motor(m).Caption()),
                                             [this, m] { onMotorChosen(m); }));
    QMenu* sheets = submenu("Noticemoteur1", "Notice moteur");
    // The sheets repeat the motors' captions, so their names come out with the next free number. A
    // motor beyond the three named ones, with the caption Moteur X7, would be MoteurX71 in the
    // motor menu, which is built first, and MoteurX72 here.
    for (int m = 1; m <= MotorCount(); ++m)
        addCommand(sheets, {}, QString::fromStdString(Motor(m).Caption()), [m] { OpenDocument(DataSheetPath(m)); });
    // A null menu puts the document's command straight on the bar. The path is looked up when the
    // command is chosen, not while the menus are built.
    const auto document = [this](QMenu* menu, BenchDocument which) {
        const QString caption = QString::fromStdString(Document(which).Caption);
        const auto open = [which] { OpenDocument(DocumentPath(which)); };
        if (menu != nullptr)
            addCommand(menu, DesignDocumentCommand(which), caption, open);
        else
            addBarCommand(DesignDocumentCommand(which), caption, open);
    };
    QMenu* course = submenu("Coursmoteur1", "Cours moteur");
    document(course, BenchDocument::Course);
    document(course, BenchDocument::MakerNote);
    QMenu* brake = submenu("Frein1", "Frein à hystérésis");
    document(brake, BenchDocument::BrakeOverview);
    document(brake, BenchDocument::BrakeNotice);
    document(nullptr, BenchDocument::SupplyNotice);
    document(nullptr, BenchDocument::Assignment);
    addBarCommand(QStringLiteral("Ressources1"), Text("Ressources"), [this] { showResources(); });
    QMenu* help = submenu("aide1", "Aide");
    document(help, BenchDocument::Contents);
    addCommand(help, QStringLiteral("Aidesurlaide1"), Text("Aide sur l'aide"), [this] { showHelpRemarks(); });
    addCommand(help, QStringLiteral("Apropos1"), Text("A propos...."), [this] { showAboutBox(); });

    AddMenuKey(*this);
    AddMenuAccelerators(*this);
}

// An empty name asks for one derived from the caption. The menu owns the action; the returned
// pointer serves callers that keep it, as the supply and motor lists do.
QAction* BenchWindow::addCommand(QMenu* menu, const QString& name, const QString& caption,
                                 const std::function<void()>& handler)
{
    // Named before it joins the menu, so that a command named after its
    // caption counts only the commands before it.
    const QString objectName = name.isEmpty() ? MenuCommandName(caption) : name;
    QAction* action = menu->addAction(caption);
    action->setObjectName(objectName);
    ConnectHandler(action, &QAction::triggered, this, handler);
    return action;
}

// Unlike addCommand, this has no fallback from the caption, so a command that is to be found by
// name must be given one here.
QAction* BenchWindow::addBarCommand(const QString& name, const QString& caption, const std::function<void()>& handler)
{
    QAction* action = menuBar()->addAction(caption);
    action->setObjectName(name);
    ConnectHandler(action, &QAction::triggered, this, handler);
    return action;
}

QString BenchWindow::MenuCommandName(const QString& caption) const
{
    // The design's rule: the caption's letters and digits without accents,
    // then 1, or 2 when a command of the same letters came first.
    QString base;
    // An accented letter is left out whole, not replaced by its plain form: Généralités gives
    // Gnralits, and with the number Gnralits1. Blanks and punctuation go too, and a caption with
    // nothing left gets the bare number.
    for (const QChar c : caption)
        if (c.unicode() < 128 && c.isLetterOrNumber())
            base += c;
    int count = 1;
    while (findChild<QAction*>(base + QString::number(count)) != nullptr)
        ++count;
    return base + QString::number(count);
}

// Left half of the top band: brake mode, brake, supply, footer.
void BenchWindow::createControlPanel(BenchPanel* panel2)
{
    BenchPanel* panel9 = MakePanel(QStringLiteral("Panel9"), panel2);
    panel2->alignChild(panel9, BenchPanel::Align::Left, 395);

    BenchPanel* panel21 = MakePanel(QStringLiteral("Panel21"), panel9);
    panel21->setBevel(BenchPanel::Bevel::None);
    panel9->alignChild(panel21, BenchPanel::Align::Top, 73);
    createBrakeModeArea(panel21);

    // Bottom panels stack upward from the footer.
    BenchPanel* panel12 = MakeStrip(QStringLiteral("Panel12"), panel9, Caption(Catalogue().Captions.ControlPanel), kSilver);
    panel9->alignChild(panel12, BenchPanel::Align::Bottom, kFooterHeight);
    BenchPanel* panel34 = MakePanel(QStringLiteral("Panel34"), panel9);
    panel34->setBevel(BenchPanel::Bevel::None);
    // The first panel aligned to the bottom stays lowest, so the calls run footer, supply, brake.
    // With the brake mode area on top, the heights add up to 73 + 73 + 73 + 18 = 237 of the 240
    // given to Panel2; making one taller means taking from another.
    panel9->alignChild(panel34, BenchPanel::Align::Bottom, 73);
    createSupplyArea(panel34);
    BenchPanel* panel7 = MakePanel(QStringLiteral("Panel7"), panel9);
    panel9->alignChild(panel7, BenchPanel::Align::Bottom, 73);
    createBrakeControls(panel7);
}

void BenchWindow::createBrakeModeArea(BenchPanel* panel21)
{
    BenchPanel* panel1 = MakePanel(QStringLiteral("Panel1"), panel21);
    // 56 here and 17 for the strip fill exactly the 73 pixels of Panel21, which has no bevel to
    // take any.
    panel21->alignChild(panel1, BenchPanel::Align::Top, 56);
    const BrakePanelTexts& texts = Catalogue().BrakePanel;
    BenchPanel* panel24 = MakeStrip(QStringLiteral("Panel24"), panel21, Caption(texts.LockStrip));
    panel21->alignChild(panel24, BenchPanel::Align::Bottom, kStripHeight);

    // A panel of its own lets both radio buttons be enabled or disabled together, and
    // displayedReadout reports its state as BrakeModeEnabled. Buttons with the same parent exclude
    // each other, so this pair does not disturb the battery's contact buttons.
    m_brakeModeSelector = MakePanel(QStringLiteral("Panel15"), panel1);
    m_brakeModeSelector->setSingleBorder(true);
    m_brakeModeSelector->setColor(m_buttonFace);
    panel1->alignChild(m_brakeModeSelector, BenchPanel::Align::Left, 112);
    m_brakeModeButton = MakeRadio(QStringLiteral("RadioButton1"), m_brakeModeSelector, Caption(Mode(false).Name), {8, 4, 90, 17});
    m_lockedRotorButton =
        MakeRadio(QStringLiteral("RadioButton2"), m_brakeModeSelector, Caption(Mode(true).Name), {8, 29, 95, 17});

    m_lockHint = MakePanel(QStringLiteral("Panel17"), panel1);
    m_lockHint->setSingleBorder(true);
    panel1->alignChild(m_lockHint, BenchPanel::Align::Fill);
    MakeLabel(QStringLiteral("Label3"), m_lockHint, Caption(texts.LockHint.at(0)), 78, 9, kGreenText);
    MakeLabel(QStringLiteral("Label4"), m_lockHint, Caption(texts.LockHint.at(1)), 50, 27, kGreenText);

    m_lockWarning = MakePanel(QStringLiteral("Panel20"), panel1);
    m_lockWarning->setSingleBorder(true);
    // Hint and warning are both aligned to fill the same space. Hidden before it is aligned, the
    // warning takes no room and the hint gets all that the selector leaves.
    m_lockWarning->hide();
    panel1->alignChild(m_lockWarning, BenchPanel::Align::Fill);
    // The design's first line ends in a blank.
    MakeLabel(QStringLiteral("Label7"), m_lockWarning, Caption(texts.LockWarning.at(0) + " "), 54, 9, kRedText);
    MakeLabel(QStringLiteral("Label6"), m_lockWarning, Caption(texts.LockWarning.at(1)), 77, 27, kRedText);
}

void BenchWindow::createBrakeControls(BenchPanel* panel7)
{
    // Within the class the bare name Slider means the enum that slider() takes, so the catalogue's
    // function of that name needs its namespace.
    MakeStrip(QStringLiteral("Panel6"), panel7, Caption(ardemix::Slider(Control::FineBrake).Caption))->setGeometry(60, 8, 41, 17);
    m_fineBrakeSlider = makeSlider(QStringLiteral("ScrollBar1"), panel7, Control::FineBrake, 104, 8);
    MakeStrip(QStringLiteral("Panel10"), panel7, Caption(ardemix::Slider(Control::CoarseBrake).Caption))->setGeometry(60, 32, 41, 17);
    m_coarseBrakeSlider = makeSlider(QStringLiteral("ScrollBar3"), panel7, Control::CoarseBrake, 104, 32);
    const InstrumentEntry& brake = Instrument(ReadoutField::BrakePercent);
    MakeLabel(QStringLiteral("Label5"), panel7, Caption(brake.Caption), 324, 8);
    m_brakePercentReadout = MakeReadout(QStringLiteral("Edit5"), panel7, {324, 24, 41, 17});
    m_brakePercentReadout->setAccessibleName(Caption(brake.SpokenName + " (" + brake.Unit + ")"));
    BenchPanel* panel16 = MakeStrip(QStringLiteral("Panel16"), panel7,
                                Caption(Catalogue().BrakePanel.BrakeStrip) + QString(14, QLatin1Char(' ')));
    panel7->alignChild(panel16, BenchPanel::Align::Bottom, kStripHeight);
}

void BenchWindow::createSupplyArea(BenchPanel* panel34)
{
    // Exactly one of the three is shown at a time.
    m_supplyStrip = MakeStrip(QStringLiteral("Panel36"), panel34, Caption(Catalogue().Captions.SupplyStrip));
    panel34->alignChild(m_supplyStrip, BenchPanel::Align::Bottom, kStripHeight);

    m_stabilisedSupplyPanel = MakePanel(QStringLiteral("Panel13"), panel34);
    m_stabilisedSupplyPanel->hide();
    panel34->alignChild(m_stabilisedSupplyPanel, BenchPanel::Align::Bottom, 73);
    MakeStrip(QStringLiteral("Panel28"), m_stabilisedSupplyPanel, Caption(ardemix::Slider(Control::FineVoltage).Caption))
        ->setGeometry(60, 8, 41, 17);
    m_fineVoltageSlider = makeSlider(QStringLiteral("ScrollBar4"), m_stabilisedSupplyPanel, Control::FineVoltage, 104, 8);
    MakeStrip(QStringLiteral("Panel11"), m_stabilisedSupplyPanel, Caption(ardemix::Slider(Control::CoarseVoltage).Caption))
        ->setGeometry(60, 32, 41, 17);
    m_coarseVoltageSlider = makeSlider(QStringLiteral("ScrollBar2"), m_stabilisedSupplyPanel, Control::CoarseVoltage, 104, 32);
    const InstrumentEntry& supplyReadout = Instrument(ReadoutField::SupplyPanel);
    m_supplyVoltageReadout =
        MakeLabeledReadout(QStringLiteral("LabeledEdit6"), m_stabilisedSupplyPanel, {324, 24, 41, 21},
                           Caption(supplyReadout.UnitLabel), Caption(supplyReadout.Caption + " (" + supplyReadout.Unit + ")"));
    BenchPanel* panel14 =
        MakeStrip(QStringLiteral("Panel14"), m_stabilisedSupplyPanel, Caption(Supply(kStabilisedSupply).PanelCaption));
    m_stabilisedSupplyPanel->alignChild(panel14, BenchPanel::Align::Bottom, kStripHeight);

    m_batteryPanel = MakePanel(QStringLiteral("Panel31"), panel34);
    m_batteryPanel->hide();
    panel34->alignChild(m_batteryPanel, BenchPanel::Align::Bottom, 73);
    // A parent of its own makes the two contact buttons an exclusive pair. Their rows at y = 2 and
    // y = 22, each 17 high, end at 39, within the 41 pixels.
    BenchPanel* panel30 = MakePanel(QStringLiteral("Panel30"), m_batteryPanel);
    panel30->setGeometry(60, 8, 245, 41);
    m_contactOpenButton = MakeRadio(QStringLiteral("RadioButton3"), panel30, Caption(Catalogue().ContactOpenCaption), {60, 2, 113, 17});
    m_contactClosedButton = MakeRadio(QStringLiteral("RadioButton4"), panel30, Caption(Catalogue().ContactClosedCaption), {60, 22, 113, 17});
    BenchPanel* panel32 = MakeStrip(QStringLiteral("Panel32"), m_batteryPanel, Caption(Supply(kBattery).PanelCaption));
    m_batteryPanel->alignChild(panel32, BenchPanel::Align::Bottom, kStripHeight);
}

// Right half of the top band: the four instruments.
void BenchWindow::createInstruments(BenchPanel* panel2)
{
    BenchPanel* panel8 = MakePanel(QStringLiteral("Panel8"), panel2);
    panel2->alignChild(panel8, BenchPanel::Align::Right, 395);
    MakeLabel(QStringLiteral("Label1"), panel8, Caption(Catalogue().InstrumentNote), 64, 32);

    BenchPanel* panel19 = MakeStrip(QStringLiteral("Panel19"), panel8, Caption(Catalogue().Captions.InstrumentPanel), kSilver);
    panel8->alignChild(panel19, BenchPanel::Align::Bottom, kFooterHeight);
    BenchPanel* panel18 = MakePanel(QStringLiteral("Panel18"), panel8);
    panel18->setBevel(BenchPanel::Bevel::Lowered);
    // Height for two rows of instruments: boxes 73 high at y = 0 and y = 72 share one line of
    // pixels, so their edges coincide, and the lower row ends at 72 + 73 = 145.
    panel8->alignChild(panel18, BenchPanel::Align::Bottom, 145);

    // Where each instrument stands; what it is called is the catalogue's.
    struct Place {
        ReadoutField readout;
        const char* box;
        QPoint place;
        const char* edit;
        QRect editBox;
        const char* strip;
        // Address of the window's pointer that this row fills. The loop below writes the new
        // readout through it, so a row naming the wrong member would leave one pointer unset and
        // overwrite another.
        QLineEdit** member;
    };
    const Place places[] = {
        {ReadoutField::Ammeter, "Panel26", {0, 0}, "LabeledEdit3", {38, 20, 121, 21}, "Panel27", &m_ammeterReadout},
        {ReadoutField::Torque, "Panel25", {196, 0}, "LabeledEdit4", {38, 20, 121, 21}, "Panel29", &m_torqueReadout},
        {ReadoutField::Voltmeter, "Panel37", {0, 72}, "LabeledEdit1", {44, 20, 117, 21}, "Panel38", &m_voltmeterReadout},
        {ReadoutField::Tachometer, "Panel22", {196, 72}, "LabeledEdit2", {38, 20, 121, 21}, "Panel23",
         &m_tachometerReadout},
    };
    for (const Place& at : places) {
        const InstrumentEntry& instrument = Instrument(at.readout);
        BenchPanel* box = MakePanel(QString::fromLatin1(at.box), panel18);
        box->setGeometry(QRect(at.place, QSize(196, 73)));
        // The label shows the unit as designed ("(Tr/mn))"); the spoken name
        // has the unit as the bench writes it.
        const QString spokenUnit = Caption("(" + instrument.Unit + ")");
        // With the caption Courant and the unit A this reads Courant (A). Box and readout share
        // that name, while the label is given the unit alone, in brackets.
        const QString spoken = Caption(instrument.Caption) + QLatin1Char(' ') + spokenUnit;
        box->setAccessibleName(spoken);
        *at.member = MakeLabeledReadout(QString::fromLatin1(at.edit), box, at.editBox, Caption(instrument.UnitLabel),
                                        spoken, spokenUnit);
        BenchPanel* strip = MakeStrip(QString::fromLatin1(at.strip), box, Caption(instrument.Caption));
        box->alignChild(strip, BenchPanel::Align::Bottom, kStripHeight);
    }
}

// Bottom band: the two headlines and the picture of the bench.
void BenchWindow::createPictureArea(BenchPanel* panel4)
{
    // Each call adds a band 23 pixels high under the previous one, so the order of the calls puts
    // the supply above the motor.
    const auto headline = [panel4](const char* name, const std::string& caption) {
        BenchPanel* panel = MakePanel(QString::fromLatin1(name), panel4, Caption(caption));
        panel->setColor(kHeadlineColor);
        panel->setTextColor(kRedText);
        panel->setFont(HeadlineFont());
        panel4->alignChild(panel, BenchPanel::Align::Top, 23);
        return panel;
    };
    m_supplyHeadline = headline("Panel33", Catalogue().Captions.ChooseSupply);
    m_supplyHeadline->setAccessibleDescription(Text("Alimentation choisie"));
    m_motorHeadline = headline("Panel5", Catalogue().Captions.ChooseMotor);
    m_motorHeadline->setAccessibleDescription(Text("Moteur choisi"));

    m_benchPicture = new QLabel(panel4);
    m_benchPicture->setObjectName(QStringLiteral("Image1"));
    m_benchPicture->setAlignment(Qt::AlignCenter);
    m_benchPicture->setAccessibleName(Caption(Catalogue().Captions.BenchPicture));
    // Takes what the two headlines leave: 314 - 2 * 23 = 268 pixels, less Panel4's bevel. A
    // picture smaller than that stands in the middle.
    panel4->alignChild(m_benchPicture, BenchPanel::Align::Fill);
}

// Tab follows the panels: brake mode, brake, supply, then the instruments.
void BenchWindow::setTabOrder()
{
    // All fourteen must exist by now. Controls in a hidden supply panel keep their place in the
    // chain, and Qt passes over them until the panel is shown.
    QWidget* const order[] = {m_brakeModeButton,     m_lockedRotorButton,    m_fineBrakeSlider,     m_coarseBrakeSlider,
                              m_brakePercentReadout, m_fineVoltageSlider,    m_coarseVoltageSlider, m_supplyVoltageReadout,
                              m_contactOpenButton,   m_contactClosedButton,  m_ammeterReadout,      m_torqueReadout,
                              m_voltmeterReadout,    m_tachometerReadout};
    // Starts at 1 because each call links a pair, thirteen in all. The two-argument function needs
    // its QWidget qualifier, since this method's own name hides it.
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// The range, the value of one step and the texts come from the catalogue's entry for the control;
// the caller chooses the name, parent and place.
QScrollBar* BenchWindow::makeSlider(const QString& name, QWidget* parent, Control control, int x, int y)
{
    const SliderEntry& entry = ardemix::Slider(control);
    QScrollBar* bar = MakeSlider(name, parent, entry.Max, x, y, Caption(entry.Name));
    // Read when the screen reader asks, with the separator the readouts use then.
    static_cast<BenchSlider*>(bar)->setReading(
        entry.UnitPerStep, entry.ReadingMaximum, Caption(entry.ReadingDescription), [this, field = entry.Readout] {
            const std::string& shown = ReadoutText(m_lastReadout, field);
            BenchSlider::Reading reading;
            reading.spoken = QString::fromStdString(SpokenValue(field, shown, m_decimalSeparator));
            // Text that does not parse as a number gives 0 here, while the spoken text is still
            // made from what is shown.
            reading.value = ParseDisplayed(shown, m_decimalSeparator).value_or(0);
            return reading;
        });
    return bar;
}

void BenchWindow::connectControls()
{
    // A handler is a method without parameters, as the call in onSelect shows: it learns that a
    // slider has moved, but is not handed the new position.
    const auto onChange = [this](QScrollBar* bar, Handler handler) {
        ConnectHandler(bar, &QScrollBar::valueChanged, this, handler);
    };
    onChange(m_fineBrakeSlider, &BenchWindow::onFineBrakeChanged);
    onChange(m_coarseVoltageSlider, &BenchWindow::onCoarseVoltageChanged);
    onChange(m_coarseBrakeSlider, &BenchWindow::onCoarseBrakeChanged);
    onChange(m_fineVoltageSlider, &BenchWindow::onFineVoltageChanged);

    // Only becoming selected runs a handler; deselection runs nothing.
    const auto onSelect = [this](QRadioButton* button, Handler handler) {
        // Choosing the other button of a pair emits toggled twice, with false from the old one and
        // true from the new; the test lets one handler run instead of two.
        ConnectHandler(button, &QRadioButton::toggled, this, [this, handler](bool selected) {
            if (selected)
                (this->*handler)();
        });
    };
    onSelect(m_brakeModeButton, &BenchWindow::onBrakeModeSelected);
    onSelect(m_lockedRotorButton, &BenchWindow::onLockedRotorSelected);
    onSelect(m_contactOpenButton, &BenchWindow::onContactOpenSelected);
    onSelect(m_contactClosedButton, &BenchWindow::onContactClosedSelected);
}

// Fixes the window at the size FittedSize works out from the design and the room on the screen.
// Before the first show the frame counts as 0 by 0, so a call made afterwards has less room to
// work with and can give a smaller size. With no screen at all, the size and the remembered values
// stay as they were.
void BenchWindow::fitToScreen()
{
    QScreen* screen = this->screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    // The desktop's frame is known once the window has been shown.
    m_fittedFrame = frameGeometry().size() - size();
    m_fittedArea = screen->availableGeometry();
    const QSize design(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_clientScroll);
    // Room for the contents is the screen's free area less the frame: 1920 by 1040 with a frame of
    // 16 by 39 leaves 1904 by 1001. A menu bar 22 pixels high would make the design 792 by 576,
    // which fits.
    const QSize fitted = FittedSize(design, m_fittedArea.size() - m_fittedFrame, scrollBar);
    // setFixedSize makes minimum and maximum equal, so when both match, this size is already in
    // force and no resize is needed.
    if (fitted != minimumSize() || fitted != maximumSize())
        setFixedSize(fitted);
    // A window that has grown its frame or changed screen stays wholly in sight.
    if (isVisible() && !m_fittedArea.contains(frameGeometry()))
        move(CentredPlace(frameGeometry().size(), m_fittedArea));
}

// Stores the pointers without creating or deleting anything, so the window does not take ownership
// here.
void BenchWindow::setSecondaryWindows(HelpDialog* help, AboutBox* about, ResourcesBrowser* resources)
{
    m_helpDialog = help;
    m_aboutBox = about;
    m_resources = resources;
}

// Each message starts from the plain title, so a second one replaces the first. The number taken
// from the counter tells a timer whether its message is still the latest: with messages at 0 and 3
// seconds, the first timer fires at 4, finds 2 where it holds 1 and does nothing; the second
// restores the title at 7. The window is the timer's context, so nothing fires after it is
// destroyed.
void BenchWindow::showConfirmation(const QString& text)
{
    setWindowTitle(kTitle + QStringLiteral(" — ") + text);
    const int shown = ++m_confirmationsShown;
    QTimer::singleShot(kConfirmationMilliseconds, this, [this, shown] {
        if (shown == m_confirmationsShown)
            setWindowTitle(kTitle);
    });
}

QString BenchWindow::baseTitle() const { return kTitle; }

void BenchWindow::setCloseQuestion(CloseQuestion question) { m_closeQuestion = std::move(question); }

void BenchWindow::setCloseNote(CloseNote note) { m_closeNote = std::move(note); }

// An empty note leaves the question alone; otherwise the note follows on a line of its own. OK is
// the preset answer.
bool BenchWindow::AskCloseConfirmation(QWidget* parent, const QString& note)
{
    const QString question = Text("Fermer le programme?");
    // Escape and the dialog's close box count as "Annuler".
    return AskQuestion(parent, Text("Confirmation"), note.isEmpty() ? question : question + QLatin1Char('\n') + note,
                       Text("OK"), Text("Annuler"), DefaultAnswer::Yes);
}

void BenchWindow::setHandlerTrace(HandlerTrace trace) { m_trace = std::move(trace); }

QScrollBar* BenchWindow::slider(Slider which) const
{
    switch (which) {
    case Slider::FineBrake: return m_fineBrakeSlider;
    case Slider::CoarseBrake: return m_coarseBrakeSlider;
    case Slider::FineVoltage: return m_fineVoltageSlider;
    case Slider::CoarseVoltage: return m_coarseVoltageSlider;
    }
    return nullptr;
}

// The value must be one of the four sliders, since the pointer is used unchecked and slider()
// returns null for others. This is a plain setValue, not the walk of a mouse drag: from 0 to 60
// emits valueChanged once. Qt clamps a position outside the range, and setting the current
// position emits nothing.
void BenchWindow::moveSlider(Slider which, int position) { slider(which)->setValue(position); }

// Reads back what the widgets show instead of using m_lastReadout, so it also reflects text
// changed in the boxes themselves. Six texts and one flag are filled in; any other member of
// TReadout keeps its initial value.
TReadout BenchWindow::displayedReadout() const
{
    TReadout shown;
    shown.TachometerText = m_tachometerReadout->text().toStdString();
    shown.BrakePercentText = m_brakePercentReadout->text().toStdString();
    shown.AmmeterText = m_ammeterReadout->text().toStdString();
    shown.VoltmeterText = m_voltmeterReadout->text().toStdString();
    shown.SupplyPanelText = m_supplyVoltageReadout->text().toStdString();
    shown.TorqueText = m_torqueReadout->text().toStdString();
    // Also false when a parent of the selector is disabled, since Qt disables children along with
    // their parent.
    shown.BrakeModeEnabled = m_brakeModeSelector->isEnabled();
    return shown;
}

}  // namespace ardemix
