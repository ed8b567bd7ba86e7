// The bench window's event handling: the handlers of its controls and menu
// commands, the bench reset, and the window events. Each handler stores
// its input through the bench operations, then solves or refreshes.
#include "benchwindow.h"

#include <QCloseEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>
#include <QSessionManager>
#include <QSignalBlocker>
#include <stdexcept>

#include "announcer.h"
#include "benchaccessible.h"
#include "benchcolours.h"
#include "catalogue.h"
#include "controls.h"
#include "documentlauncher.h"
#include "errorbox.h"
#include "jpegpicture.h"
#include "questionbox.h"
#include "settings.h"
#include "solver.h"
#include "aboutbox.h"
#include "resourcesbrowser.h"
#include "helpdialog.h"
#include "benchpanel.h"
#include "windowplacement.h"

namespace ardemix {

namespace {

// The bench operations refuse what the bench cannot take. The window's
// sliders and menus offer nothing else, so a refusal here is a fault: it
// ends the chain in the error box, as any error of a handler does.
void Require(const Result<Done>& done)
{
    if (!done)
        throw std::runtime_error(done.error().Message);
}

}  // namespace

void BenchWindow::trace(const QString& step) const
{
    if (m_trace)
        m_trace(step);
}

void BenchWindow::setPosition(QScrollBar* bar, int position, Handler handler)
{
    const int before = bar->value();
    {
        const QSignalBlocker blocker(bar);
        bar->setValue(position);  // clamps to the range
    }
    if (bar->value() != before)
        (this->*handler)();
}

void BenchWindow::select(QRadioButton* button, Handler handler)
{
    if (button->isChecked())
        return;
    {
        const QSignalBlocker blocker(button);
        button->setChecked(true);  // the other button of the group is deselected
    }
    (this->*handler)();
}

void BenchWindow::solve()
{
    trace(QStringLiteral("Solve"));
    applyReadout(SolveOperatingPoint(m_bench, m_decimalSeparator));
}

void BenchWindow::showReadings()
{
    trace(QStringLiteral("ShowReadings"));
    applyReadout(ShowReadings(m_bench, m_decimalSeparator));
}

void BenchWindow::applyReadout(const TReadout& readout)
{
    m_lastReadout = readout;
    // A box is written only when its text changes, and a screen reader
    // hears of the readouts that changed since the last refresh, once each,
    // in words, and of no other. (The brake's box is written as its slider
    // moves, before the solve.)
    QStringList changed;
    std::size_t index = 0;
    const auto show = [&](QLineEdit* box, ReadoutField field) {
        const std::string& text = ReadoutText(readout, field);
        const QString shown = QString::fromStdString(text);
        QString& before = m_shownReadouts[index++];
        if (box->text() != shown)
            box->setText(shown);
        if (before != shown && !shown.isEmpty() && box->isVisible())
            changed << QString::fromStdString(SpokenReading(field, text, m_decimalSeparator));
        before = shown;
    };
    show(m_tachometerReadout, ReadoutField::Tachometer);
    show(m_brakePercentReadout, ReadoutField::BrakePercent);
    show(m_ammeterReadout, ReadoutField::Ammeter);
    show(m_voltmeterReadout, ReadoutField::Voltmeter);
    show(m_supplyVoltageReadout, ReadoutField::SupplyPanel);
    show(m_torqueReadout, ReadoutField::Torque);
    if (!changed.isEmpty())
        m_announcer->announce(changed.join(QStringLiteral(" ; ")));
    m_brakeModeSelector->setEnabled(readout.BrakeModeEnabled);
    m_brakeModeSelector->setColor(readout.BrakeModeEnabled ? m_buttonFace : kCream);
    emit readoutApplied();
}

void BenchWindow::loadPicture(const QString& path)
{
    trace(QStringLiteral("Load ") + path);
    const QImage picture = LoadPicture(path);  // throws, leaving the shown picture as it was
    m_shownPicture = path;
    if (picture.isNull())
        m_benchPicture->clear();
    else
        m_benchPicture->setPixmap(QPixmap::fromImage(picture));
}


// ---- What the notebook reads and moves ----

MeasurementRow BenchWindow::currentRow() const { return NoteMeasurement(m_bench, m_lastReadout, m_decimalSeparator); }

int BenchWindow::coarseBrake() const { return m_coarseBrakeSlider->value(); }

void BenchWindow::moveCoarseBrake(int position) { moveSlider(Slider::CoarseBrake, position); }

void BenchWindow::announce(const std::string& text)
{
    const QString said = QString::fromStdString(text);
    showConfirmation(said);
    m_announcer->announce(said);
}

void BenchWindow::changeBench(std::uint32_t benchNumber)
{
    trace(QStringLiteral("ChangeBench"));
    m_benchNumber = benchNumber;
    m_errorDraw = SeededErrorDraw(benchNumber);
    DrawInstrumentErrors(m_bench, m_errorDraw);
    solve();
}

// ---- Window events ----

void BenchWindow::FormCreate()
{
    trace(QStringLiteral("FormCreate"));
    ResourcesPath = CurrentFolder();
    ResourcesHome = JoinStoredPath(ResourcesPath, QStringLiteral("\\Ressources"));
    m_decimalSeparator = UserDecimalSeparator();
    if (!m_errorDraw) {
        m_benchNumber = TimeOfDaySeed();
        m_errorDraw = SeededErrorDraw(m_benchNumber);
    }
    const ErrorDraw draw = m_errorDraw;
    applyReadout(InitBench(m_bench, draw, m_decimalSeparator));
}

bool BenchWindow::FormCloseQuery()
{
    trace(QStringLiteral("FormCloseQuery"));
    return m_closeQuestion ? m_closeQuestion() : AskCloseConfirmation(this, m_closeNote ? m_closeNote() : QString());
}

void BenchWindow::closeEvent(QCloseEvent* event)
{
    // The session's end was already agreed to: the close that follows the
    // session manager's "die" must not ask a second time, nor be refused.
    if (m_sessionEndAgreed) {
        event->accept();
        return;
    }
    bool allowed = false;
    RunHandler([&] { allowed = FormCloseQuery(); });
    if (allowed)
        event->accept();
    else
        event->ignore();
}

// Logging off or shutting down: the same question; "Annuler" tells the
// session manager that the program declines to end.
void BenchWindow::commitSession(QSessionManager& manager)
{
    // Each request is a new ending: after one that another program cancelled,
    // the session went on and the user is asked again.
    m_sessionEndAgreed = false;
    if (confirmSessionEnd(manager.allowsInteraction()))
        manager.release();
    else
        manager.cancel();
}

bool BenchWindow::confirmSessionEnd(bool mayAsk)
{
    if (!m_sessionEndAgreed) {
        bool allowed = true;
        // Without leave to ask, the session ends all the same: asking would
        // only hold it up.
        if (mayAsk)
            RunHandler([&] { allowed = FormCloseQuery(); });
        m_sessionEndAgreed = allowed;
    }
    return m_sessionEndAgreed;
}

void BenchWindow::changeEvent(QEvent* event)
{
    // The user changed the regional settings: the next texts use the new separator.
    if (event->type() == QEvent::LocaleChange)
        m_decimalSeparator = UserDecimalSeparator();
    QMainWindow::changeEvent(event);
}

void BenchWindow::showEvent(QShowEvent* event)
{
    followScreen();
    fitToScreen();
    if (!m_centred) {
        m_centred = true;
        CentreOnScreen(*this);
    }
    QMainWindow::showEvent(event);
}

void BenchWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // The desktop has framed the window, or it went to another screen.
    QScreen* now = screen();
    if (isVisible() && now != nullptr
        && (frameGeometry().size() - size() != m_fittedFrame || now->availableGeometry() != m_fittedArea))
        fitToScreen();
}

void BenchWindow::followScreen()
{
    QWindow* handle = windowHandle();
    if (handle == nullptr || m_screenArea)
        return;
    const auto watch = [this](QScreen* screen) {
        disconnect(m_screenArea);
        if (screen != nullptr)
            m_screenArea = connect(screen, &QScreen::availableGeometryChanged, this, [this] { fitToScreen(); });
        fitToScreen();
    };
    connect(handle, &QWindow::screenChanged, this, watch);
    m_screenArea = connect(handle->screen(), &QScreen::availableGeometryChanged, this, [this] { fitToScreen(); });
}

// ---- Supply ----

// A supply command: the previous supply back to rest, then the new one at
// rest, its picture, headline and panel, and its own values.
void BenchWindow::onSupplyChosen(std::int32_t kind)
{
    trace(m_supplyCommands.at(kind)->objectName() + QStringLiteral("Click"));
    const SupplyEntry& supply = Supply(kind);
    ResetBench();  // the previous supply back to rest
    Require(SetSupplyKind(m_bench, kind));
    ResetBench();
    // A supply comes in at rest: the battery with its contact open.
    loadPicture(QString::fromStdString(StatePicture(kind, true, m_bench.MotorIndex)));
    m_supplyHeadline->setTextColor(Qt::black);
    m_supplyHeadline->setCaption(QString::fromStdString(supply.Name));
    m_supplyStrip->hide();
    m_stabilisedSupplyPanel->setVisible(kind == kStabilisedSupply);
    m_batteryPanel->setVisible(kind == kBattery);
    if (kind == kBattery)
        ConnectBattery(m_bench);
    else
        ConnectStabilisedSupply(m_bench);
    showReadings();
}

void BenchWindow::onCoarseVoltageChanged()
{
    trace(QStringLiteral("ScrollBar2Change"));
    Require(StoreVoltageCoarse(m_bench, m_coarseVoltageSlider->value()));
    solve();
}

void BenchWindow::onFineVoltageChanged()
{
    trace(QStringLiteral("ScrollBar4Change"));
    Require(StoreVoltageFine(m_bench, m_fineVoltageSlider->value()));
    solve();
}

void BenchWindow::onContactOpenSelected()
{
    trace(QStringLiteral("RadioButton3Click"));
    loadPicture(QString::fromStdString(StatePicture(kBattery, true, m_bench.MotorIndex)));
    StoreContactOpen(m_bench);
    solve();
}

void BenchWindow::onContactClosedSelected()
{
    trace(QStringLiteral("RadioButton4Click"));
    loadPicture(QString::fromStdString(StatePicture(kBattery, false, m_bench.MotorIndex)));
    StoreContactClosed(m_bench);
    solve();
}

// ---- Motor and brake ----

void BenchWindow::onMotorChosen(int motorIndex)
{
    trace(m_motorCommands.at(static_cast<std::size_t>(motorIndex - 1))->objectName() + QStringLiteral("Click"));
    ResetBench();
    Require(ChooseMotor(m_bench, motorIndex));
    m_motorHeadline->setTextColor(Qt::black);
    m_motorHeadline->setCaption(QString::fromStdString(Motor(motorIndex).Caption()));
    // A motor of its own picture shows it at once on the stabilised supply;
    // the catalogue's motors share one, which stays as it is.
    const QString picture = QString::fromStdString(StatePicture(kStabilisedSupply, false, motorIndex));
    if (m_bench.SupplyKind == kStabilisedSupply && picture != m_shownPicture)
        loadPicture(picture);
}

void BenchWindow::onFineBrakeChanged()
{
    trace(QStringLiteral("ScrollBar1Change"));
    Require(StoreBrakeFine(m_bench, m_fineBrakeSlider->value()));
    m_brakePercentReadout->setText(QString::fromStdString(FormatReading(m_bench.BrakePercent, 2, m_decimalSeparator)));
    solve();
}

void BenchWindow::onCoarseBrakeChanged()
{
    trace(QStringLiteral("ScrollBar3Change"));
    Require(StoreBrakeCoarse(m_bench, m_coarseBrakeSlider->value()));
    m_brakePercentReadout->setText(QString::fromStdString(FormatReading(m_bench.BrakePercent, 2, m_decimalSeparator)));
    solve();
}

void BenchWindow::onBrakeModeSelected()
{
    trace(QStringLiteral("RadioButton1Click"));
    SetLockedRotor(m_bench, false);
    solve();
    m_lockHint->show();
    m_lockWarning->hide();
}

void BenchWindow::onLockedRotorSelected()
{
    trace(QStringLiteral("RadioButton2Click"));
    SetLockedRotor(m_bench, true);
    solve();
    m_lockHint->hide();
    m_lockWarning->show();
}

void BenchWindow::ResetBench()
{
    trace(QStringLiteral("ResetBench"));
    // Where the controls go is the model's rule (AfterReset); the window
    // moves them there through their own handlers, in its design's order,
    // each handler running only when its control really changes.
    const BenchSettings rest = AfterReset(SettingsOf(m_bench));
    const auto selectMode = [&] {
        if (rest.LockedRotor)
            select(m_lockedRotorButton, &BenchWindow::onLockedRotorSelected);
        else
            select(m_brakeModeButton, &BenchWindow::onBrakeModeSelected);
    };
    if (m_bench.SupplyKind == kStabilisedSupply) {
        setPosition(m_fineBrakeSlider, rest.BrakeFine, &BenchWindow::onFineBrakeChanged);
        setPosition(m_coarseVoltageSlider, rest.VoltageCoarse, &BenchWindow::onCoarseVoltageChanged);
        setPosition(m_coarseBrakeSlider, rest.BrakeCoarse, &BenchWindow::onCoarseBrakeChanged);
        setPosition(m_fineVoltageSlider, rest.VoltageFine, &BenchWindow::onFineVoltageChanged);
        selectMode();
        SwitchOffSupply(m_bench);
    } else if (m_bench.SupplyKind == kBattery) {
        loadPicture(QString::fromStdString(StatePicture(kBattery, rest.ContactOpen, m_bench.MotorIndex)));
        setPosition(m_coarseBrakeSlider, rest.BrakeCoarse, &BenchWindow::onCoarseBrakeChanged);
        setPosition(m_fineBrakeSlider, rest.BrakeFine, &BenchWindow::onFineBrakeChanged);
        selectMode();
        if (rest.ContactOpen)
            select(m_contactOpenButton, &BenchWindow::onContactOpenSelected);
        else
            select(m_contactClosedButton, &BenchWindow::onContactClosedSelected);
    }
    ResetBenchFields(m_bench);
    showReadings();
}

// ---- Documents, resources and dialogs ----

void BenchWindow::showResources()
{
    trace(QStringLiteral("Ressources1Click"));
    ResourcesPath = JoinStoredPath(CurrentFolder(), QStringLiteral("\\Ressources"));
    if (m_resources == nullptr)
        return;
    m_resources->show();
    m_resources->raise();
    m_resources->activateWindow();
}

void BenchWindow::showHelpRemarks()
{
    trace(QStringLiteral("Aidesurlaide1Click"));
    if (m_helpDialog != nullptr)
        m_helpDialog->exec();
}

void BenchWindow::showAboutBox()
{
    trace(QStringLiteral("Apropos1Click"));
    if (m_aboutBox != nullptr)
        m_aboutBox->exec();
}

}  // namespace ardemix
