#pragma once
#include <QColor>
#include <QMainWindow>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "benchstate.h"
#include "catalogue.h"
#include "notebook.h"
#include "readout.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QScrollArea;
class QScrollBar;
class QSessionManager;

namespace ardemix {

class Announcer;
class AboutBox;
class ResourcesBrowser;
class HelpDialog;
class BenchPanel;

// The bench window: the supply, motor and brake controls, the four
// instruments, the picture of the bench and the menu bar. It owns the bench
// state. Every control, panel and menu command carries its design name as
// its object name.
//
// Handlers are public methods named after their control and event. A user
// event reaches them through RunHandler, the one place where an error ends
// the whole chain and is shown in the error box; the handlers call each
// other directly when the program moves a control itself.

class BenchWindow : public QMainWindow, public NotebookBench {
    Q_OBJECT
public:
    // `errorDraw` draws the four instrument errors at creation; without one
    // they are drawn from the time of day.
    explicit BenchWindow(ErrorDraw errorDraw = {}, QWidget* parent = nullptr);
    // A bench whose errors are drawn from its number, as at every start-up.
    explicit BenchWindow(std::uint32_t benchNumber, QWidget* parent = nullptr);
    ~BenchWindow() override;

    // The folder the resources browser shows when it opens, and the
    // start-up folder's Ressources folder.
    QString ResourcesPath;
    QString ResourcesHome;

    const TBenchState& bench() const { return m_bench; }
    // What the measurement notebook reads and moves (NotebookBench).
    // The seed the instrument errors were drawn from ("Banc n° N"); 0 when
    // a test handed its own draws.
    std::uint32_t benchNumber() const override { return m_benchNumber; }
    // The decimal separator the instruments show now.
    std::string decimalSeparator() const override { return m_decimalSeparator; }
    // The row a student notes: the model's last readout, never the boxes'
    // texts, which a student may type into.
    MeasurementRow currentRow() const override;
    int coarseBrake() const override;
    // Moves the coarse brake slider as the user does, through its handler.
    void moveCoarseBrake(int position) override;
    // A confirmation after the title (showConfirmation).
    void announce(const std::string& text) override;
    // The bench numbered `benchNumber`: its instrument errors, the controls
    // as they are, solved again (Relevés → Changer de banc…).
    void changeBench(std::uint32_t benchNumber) override;

    // Shows a short confirmation after the title for a few seconds (a
    // measurement noted while the notebook is closed); the layout stays.
    void showConfirmation(const QString& text);
    QString baseTitle() const;
    // Where the window tells a screen reader what just changed.
    Announcer& announcer() const { return *m_announcer; }

    // The three windows the menu commands show; they outlive this one's
    // event handling.
    void setSecondaryWindows(HelpDialog* help, AboutBox* about, ResourcesBrowser* resources);

    // The question put before closing; returns true to let the program end.
    using CloseQuestion = std::function<bool()>;
    void setCloseQuestion(CloseQuestion question);
    // A line the question adds below "Fermer le programme?" when something
    // would be lost, or empty.
    using CloseNote = std::function<QString()>;
    void setCloseNote(CloseNote note);
    // The program's own question: "Fermer le programme?" with OK and Annuler,
    // centred on the screen.
    static bool AskCloseConfirmation(QWidget* parent, const QString& note = {});

    // Called with each handler's name as it starts, and with "Solve",
    // "ShowReadings" and "Load <path>" for those steps, so that an event
    // chain can be followed.
    using HandlerTrace = std::function<void(const QString& step)>;
    void setHandlerTrace(HandlerTrace trace);

    // The four sliders, for code that drives the bench as a user would.
    enum class Slider { FineBrake, CoarseBrake, FineVoltage, CoarseVoltage };
    QScrollBar* slider(Slider which) const;
    // Moves a slider as the user does: its handler runs if the position
    // changes, and an error ends in the error box.
    void moveSlider(Slider which, int position);
    // The six texts as the instruments show them now, and whether the
    // brake-mode selector is enabled.
    TReadout displayedReadout() const;
    // The readout last applied to the instruments, as the model gave it:
    // what anything reading the bench uses, since the boxes take typed text.
    const TReadout& lastReadout() const { return m_lastReadout; }

    // Window events.
    void FormCreate();
    bool FormCloseQuery();
    // The desktop session is ending: asks the close question once for this
    // ending (only when `mayAsk`) and returns whether the program agrees to
    // end. Once agreed, the closing that follows asks nothing more.
    bool confirmSessionEnd(bool mayAsk);

    // The handlers, each with the established name (the object's name and
    // event) that the handler trace reports and the tests follow.

    // Supply: a command of the supply menu (Alimentationstabilise1Click,
    // batterie1Click).
    void onSupplyChosen(std::int32_t kind);
    void onCoarseVoltageChanged();    // ScrollBar2Change
    void onFineVoltageChanged();      // ScrollBar4Change
    void onContactOpenSelected();     // RadioButton3Click, "Contact ouvert"
    void onContactClosedSelected();   // RadioButton4Click, "Contact fermé"

    // Motor and brake: a command of the motor menu (Moteurn11Click...).
    void onMotorChosen(int motorIndex);
    void onFineBrakeChanged();     // ScrollBar1Change
    void onCoarseBrakeChanged();   // ScrollBar3Change
    void onBrakeModeSelected();    // RadioButton1Click, "Couple frein"
    void onLockedRotorSelected();  // RadioButton2Click, "Couple bloqué"
    // Puts the bench back to rest through the controls' own handlers; every
    // supply and motor command runs it first.
    void ResetBench();

    // Resources and dialogs (the documents' commands open the catalogue's
    // documents).
    void showResources();            // Ressources1Click
    void showHelpRemarks();          // Aidesurlaide1Click
    void showAboutBox();             // Apropos1Click

signals:
    // A readout has just been applied to the instruments.
    void readoutApplied();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    using Handler = void (BenchWindow::*)();

    BenchWindow(ErrorDraw errorDraw, QWidget* parent, std::uint32_t benchNumber);

    void createMenus();
    void createControlPanel(BenchPanel* parent);
    void createBrakeModeArea(BenchPanel* parent);
    void createBrakeControls(BenchPanel* parent);
    void createSupplyArea(BenchPanel* parent);
    void createInstruments(BenchPanel* parent);
    void createPictureArea(BenchPanel* parent);
    void connectControls();
    // The window at the design's size where the screen's available area
    // holds it, frame included; else as large as that area, the bench
    // scrolling inside. Run again when the frame, the screen or its area
    // changes.
    void fitToScreen();
    void followScreen();
    void setTabOrder();
    // One of the catalogue's sliders: its range, name and unit.
    QScrollBar* makeSlider(const QString& name, QWidget* parent, Control control, int x, int y);

    // A command named `name`, or after its caption when `name` is empty.
    QAction* addCommand(QMenu* menu, const QString& name, const QString& caption, const std::function<void()>& handler);
    QAction* addBarCommand(const QString& name, const QString& caption, const std::function<void()>& handler);
    QString MenuCommandName(const QString& caption) const;

    // The program moving a control: the handler runs, as a plain call, only
    // when the position or selection really changes.
    void setPosition(QScrollBar* bar, int position, Handler handler);
    void select(QRadioButton* button, Handler handler);

    void trace(const QString& step) const;
    void solve();
    void showReadings();
    void applyReadout(const TReadout& readout);
    void loadPicture(const QString& path);
    void commitSession(QSessionManager& manager);

    TBenchState m_bench{};
    TReadout m_lastReadout;
    std::array<QString, 6> m_shownReadouts;  // the six boxes' texts as last announced
    ErrorDraw m_errorDraw;
    std::uint32_t m_benchNumber = 0;
    CloseNote m_closeNote;
    std::string m_decimalSeparator;
    CloseQuestion m_closeQuestion;
    HandlerTrace m_trace;
    QColor m_buttonFace;
    bool m_centred = false;
    bool m_sessionEndAgreed = false;
    int m_confirmationsShown = 0;  // only the last one puts the title back

    std::map<std::int32_t, QAction*> m_supplyCommands;  // by supply kind
    std::vector<QAction*> m_motorCommands;              // motor 1 first
    QString m_shownPicture;                             // the path last loaded

    Announcer* m_announcer = nullptr;
    QScrollArea* m_clientScroll = nullptr;  // holds the design's client area
    QSize m_fittedFrame;                    // the frame and area the size was fitted to
    QRect m_fittedArea;
    QMetaObject::Connection m_screenArea;
    HelpDialog* m_helpDialog = nullptr;
    AboutBox* m_aboutBox = nullptr;
    ResourcesBrowser* m_resources = nullptr;

    // Controls the handlers touch, with their object names.
    BenchPanel* m_motorHeadline = nullptr;              // Panel5
    BenchPanel* m_stabilisedSupplyPanel = nullptr;      // Panel13
    BenchPanel* m_brakeModeSelector = nullptr;          // Panel15
    BenchPanel* m_lockHint = nullptr;                   // Panel17
    BenchPanel* m_lockWarning = nullptr;                // Panel20
    BenchPanel* m_batteryPanel = nullptr;               // Panel31
    BenchPanel* m_supplyHeadline = nullptr;             // Panel33
    BenchPanel* m_supplyStrip = nullptr;                // Panel36, "Alimentation" before any supply
    QScrollBar* m_fineBrakeSlider = nullptr;        // ScrollBar1
    QScrollBar* m_coarseVoltageSlider = nullptr;    // ScrollBar2
    QScrollBar* m_coarseBrakeSlider = nullptr;      // ScrollBar3
    QScrollBar* m_fineVoltageSlider = nullptr;      // ScrollBar4
    QRadioButton* m_brakeModeButton = nullptr;      // RadioButton1
    QRadioButton* m_lockedRotorButton = nullptr;    // RadioButton2
    QRadioButton* m_contactOpenButton = nullptr;    // RadioButton3
    QRadioButton* m_contactClosedButton = nullptr;  // RadioButton4
    QLineEdit* m_voltmeterReadout = nullptr;        // LabeledEdit1
    QLineEdit* m_tachometerReadout = nullptr;       // LabeledEdit2
    QLineEdit* m_ammeterReadout = nullptr;          // LabeledEdit3
    QLineEdit* m_torqueReadout = nullptr;           // LabeledEdit4
    QLineEdit* m_supplyVoltageReadout = nullptr;    // LabeledEdit6
    QLineEdit* m_brakePercentReadout = nullptr;     // Edit5
    QLabel* m_benchPicture = nullptr;               // Image1
};

}  // namespace ardemix
