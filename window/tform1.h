#pragma once
#include <QColor>
#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "benchstate.h"
#include "readout.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QScrollBar;
class QSessionManager;

namespace ardemix {

class TAboutBox;
class TForm4;
class TOKBottomDlg;
class TPanel;

// The bench window: the supply, motor and brake controls, the four
// instruments, the picture of the bench and the menu bar. It owns the bench
// state. Every control, panel and menu command carries its design name as
// its object name.
//
// Handlers are public methods named after their control and event. A user
// event reaches them through RunHandler, the one place where an error ends
// the whole chain and is shown in the error box; the handlers call each
// other directly when the program moves a control itself.

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // `errorDraw` draws the four instrument errors at creation; without one
    // they are drawn from the time of day.
    explicit TForm1(ErrorDraw errorDraw = {}, QWidget* parent = nullptr);
    // A bench whose errors are drawn from its number, as at every start-up.
    explicit TForm1(std::uint32_t benchNumber, QWidget* parent = nullptr);
    ~TForm1() override;

    // The folder the resources browser shows when it opens, and the
    // start-up folder's Ressources folder.
    QString ResourcesPath;
    QString ResourcesHome;

    const TBenchState& bench() const { return m_bench; }
    // The seed the instrument errors were drawn from ("Banc n° N"); 0 when
    // a test handed its own draws.
    std::uint32_t benchNumber() const { return m_benchNumber; }
    // The decimal separator the instruments show now.
    const std::string& decimalSeparator() const { return m_decimalSeparator; }

    // The three windows the menu commands show; they outlive this one's
    // event handling.
    void setSecondaryWindows(TOKBottomDlg* help, TAboutBox* about, TForm4* resources);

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

    // Supply.
    void Alimentationstabilise1Click();
    void batterie1Click();
    void ScrollBar2Change();
    void ScrollBar4Change();
    void RadioButton3Click();
    void RadioButton4Click();

    // Motor and brake.
    void Moteurn11Click();
    void MoteurMaxonRE302681931Click();
    void MoteurMabuchiRS1Click();
    void ScrollBar1Change();
    void ScrollBar3Change();
    void RadioButton1Click();
    void RadioButton2Click();
    void ResetBench();

    // Documents, resources and dialogs.
    void MoteurCrouzet828305011Click();
    void MoteurMaxonRE302681932Click();
    void MoteurMabuchiRS540SHSF50451Click();
    void Cours1Click();
    void DocumentMaxon1Click();
    void Gnralits1Click();
    void freinMagtrolHD4001Click();
    void Noticealimentation1Click();
    void ravailfaire1Click();
    void Ressources1Click();
    void Sommaire1Click();
    void Aidesurlaide1Click();
    void Apropos1Click();

signals:
    // A readout has just been applied to the instruments.
    void readoutApplied();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    using Handler = void (TForm1::*)();

    TForm1(ErrorDraw errorDraw, QWidget* parent, std::uint32_t benchNumber);

    void createMenus();
    void createControlPanel(TPanel* parent);
    void createBrakeModeArea(TPanel* parent);
    void createBrakeControls(TPanel* parent);
    void createSupplyArea(TPanel* parent);
    void createInstruments(TPanel* parent);
    void createPictureArea(TPanel* parent);
    void connectControls();

    QAction* addCommand(QMenu* menu, const QString& name, const QString& caption, Handler handler);
    QAction* addBarCommand(const QString& name, const QString& caption, Handler handler);

    // The program moving a control: the handler runs, as a plain call, only
    // when the position or selection really changes.
    void setPosition(QScrollBar* bar, int position, Handler handler);
    void select(QRadioButton* button, Handler handler);

    void trace(const QString& step) const;
    void solve();
    void showReadings();
    void applyReadout(const TReadout& readout);
    void loadPicture(const QString& path);
    void chooseMotor(int motorIndex);
    void commitSession(QSessionManager& manager);

    TBenchState m_bench{};
    TReadout m_lastReadout;
    ErrorDraw m_errorDraw;
    std::uint32_t m_benchNumber = 0;
    CloseNote m_closeNote;
    std::string m_decimalSeparator;
    CloseQuestion m_closeQuestion;
    HandlerTrace m_trace;
    QColor m_buttonFace;
    bool m_centred = false;
    bool m_sessionEndAgreed = false;

    TOKBottomDlg* m_helpDialog = nullptr;
    TAboutBox* m_aboutBox = nullptr;
    TForm4* m_resources = nullptr;

    // Controls the handlers touch.
    TPanel* Panel5 = nullptr;
    TPanel* Panel13 = nullptr;
    TPanel* Panel15 = nullptr;
    TPanel* Panel17 = nullptr;
    TPanel* Panel20 = nullptr;
    TPanel* Panel31 = nullptr;
    TPanel* Panel33 = nullptr;
    TPanel* Panel36 = nullptr;
    QScrollBar* ScrollBar1 = nullptr;
    QScrollBar* ScrollBar2 = nullptr;
    QScrollBar* ScrollBar3 = nullptr;
    QScrollBar* ScrollBar4 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QLineEdit* LabeledEdit1 = nullptr;
    QLineEdit* LabeledEdit2 = nullptr;
    QLineEdit* LabeledEdit3 = nullptr;
    QLineEdit* LabeledEdit4 = nullptr;
    QLineEdit* LabeledEdit6 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLabel* Image1 = nullptr;
};

}  // namespace ardemix
