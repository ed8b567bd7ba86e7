#include "answerkey.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "controls.h"
#include "labprotocol.h"
#include "seriesplots.h"
#include "settings.h"
#include "solver.h"

namespace ardemix {

namespace {

// The lab's voltage, where the load sweep is taken.
struct SliderVoltage {
    int coarse;
    int fine;
};
constexpr SliderVoltage kTwelveVolts = {kLabVoltageCoarse, kLabVoltageFine};

// No load: 2, 4, ... 14 V and the top of the supply, 15.30 V.
std::vector<SliderVoltage> NoLoadVoltages()
{
    std::vector<SliderVoltage> voltages;
    for (int coarse = kNoLoadCoarseFirst; coarse <= kNoLoadCoarseLast; coarse += kNoLoadCoarseStep)
        voltages.push_back({coarse, 0});
    voltages.push_back({kCoarseVoltageMax, kFineVoltageMax});
    return voltages;
}
// The starting thresholds are taken without brake and with the coarse brake at 5 units.
constexpr int kThresholdBrakes[] = {0, 5};

bool Turning(const TBenchState& s) { return s.SpeedCounter - 1 > 0; }

// A fresh bench with the motor mounted on the stabilised supply at 0 V,
// brake released, motor at rest: where each series of the sheet starts.
BenchSettings StabilisedAtRest(int motor)
{
    BenchSettings settings;
    settings.Motor = motor;
    settings.Supply = kStabilisedSupply;
    settings.Start = StartFrom::Rest;
    return settings;
}

std::vector<MeasurementRow> LockedRotorRows(TBenchState s, int motor, std::string_view sep)
{
    BenchSettings settings = StabilisedAtRest(motor);
    ApplySettings(s, settings);
    // Chosen at 0 V, as the selector allows only with the instruments at zero.
    settings.LockedRotor = true;
    settings.Start = StartFrom::AsItIs;
    // The motor's steps, no further: the current is limited by the armature
    // resistance alone, and must stay under the data sheet's permanent current.
    const MotorProtocol& protocol = ProtocolFor(motor);
    std::vector<MeasurementRow> rows;
    for (int coarse = protocol.LockedRotorStep; coarse <= protocol.LockedRotorLast; coarse += protocol.LockedRotorStep) {
        settings.VoltageCoarse = coarse;
        settings.VoltageFine = 0;
        ApplySettings(s, settings);
        rows.push_back(NoteMeasurement(s, SolveOperatingPoint(s, sep), sep));
    }
    return rows;
}

std::vector<MeasurementRow> NoLoadRows(TBenchState s, int motor, std::string_view sep)
{
    BenchSettings settings = StabilisedAtRest(motor);
    ApplySettings(s, settings);
    settings.Start = StartFrom::AsItIs;
    std::vector<MeasurementRow> rows;
    for (const SliderVoltage v : NoLoadVoltages()) {
        settings.VoltageCoarse = v.coarse;
        settings.VoltageFine = v.fine;
        ApplySettings(s, settings);
        // The sheet's step of the fine slider back and forth: the reading is
        // the running point, not the one just after the start.
        rows.push_back(NoteMeasurement(s, SolveRunningPoint(s, sep), sep));
    }
    return rows;
}

// Sets both voltage sliders for `hundredths` of a volt, the coarse one as
// high as it goes.
void StoreVoltageHundredths(TBenchState& s, int hundredths)
{
    const int coarse = std::min(hundredths / 20, kCoarseVoltageMax);
    StoreVoltageCoarse(s, coarse);
    StoreVoltageFine(s, hundredths - coarse * 20);
}

// The sheet's procedure: from rest, the voltage up by 0.01 V until the
// motor starts, then down by 0.01 V until it stops. The errors change only
// what the voltmeter shows, never where the motor starts or stops.
StartingThresholds ThresholdsOf(TBenchState s, int motor, int brake, std::string_view sep)
{
    BenchSettings settings = StabilisedAtRest(motor);
    settings.BrakeCoarse = brake;
    ApplySettings(s, settings);
    constexpr int kTop = kCoarseVoltageMax * 20 + kFineVoltageMax;
    StartingThresholds t;
    t.Brake = brake;
    int h = 0;
    for (; h <= kTop; ++h) {
        StoreVoltageHundredths(s, h);
        const TReadout r = SolveOperatingPoint(s, sep);
        if (Turning(s)) {
            t.Start = r.VoltmeterText;
            break;
        }
    }
    if (!t.Start)
        return t;
    t.StillTurning = t.Start;
    while (--h >= 0) {
        StoreVoltageHundredths(s, h);
        const TReadout r = SolveOperatingPoint(s, sep);
        if (!Turning(s))
            break;
        t.StillTurning = r.VoltmeterText;
    }
    return t;
}

// Locked rotor: R from U / I at each step; Kt and I0(0) from C = Kt (I - I0(0))
// over the steps where the torque is no longer zero.
MotorConstants LockedRotorConstants(const std::vector<MeasurementRow>& rows)
{
    MotorConstants c;
    double sum = 0;
    int count = 0;
    std::vector<std::pair<double, double>> torque;
    for (const MeasurementRow& row : rows) {
        if (row.Current > 0) {
            sum += row.Voltage / row.Current;
            ++count;
        }
        if (row.Torque > 0)
            torque.emplace_back(row.Current, row.Torque);
    }
    if (count > 0)
        c.ArmatureResistance = sum / count;
    if (const auto fit = FitLine(torque); fit && fit->slope > 0) {
        c.TorqueConstant = fit->slope;
        c.NoLoadCurrent = -fit->intercept / fit->slope;
    }
    return c;
}

// The sweep as the work sheet has it: the motor started at the supply, then
// the coarse brake stepped up. No locked rotor at that supply: at 12 V its
// current would be many times the permanent one.
std::vector<MeasurementRow> BrakeSweepRows(const ReportSettings& cfg, int from, int to, int step, TBenchState& s,
                                           std::string_view sep)
{
    // Set the bench up as the window would, then start the motor.
    BenchSettings settings;
    settings.Motor = cfg.motor;
    if (cfg.supplyKind == kBattery) {
        settings.Supply = kBattery;
        settings.ContactOpen = false;
    } else {
        settings.Supply = kStabilisedSupply;
        settings.VoltageCoarse = cfg.coarse;
        settings.VoltageFine = cfg.fine;
    }
    std::vector<MeasurementRow> rows;
    for (int p = from; p <= to; p += step) {
        settings.BrakeCoarse = p;
        ApplySettings(s, settings);
        rows.push_back(NoteMeasurement(s, SolveRunningPoint(s, sep), sep));
    }
    return rows;
}

// No load: Ke from the slope of N(U) and from E = U - R I with the
// locked-rotor resistance; the loss current against speed.
NoLoadConstants NoLoadConstantsOf(const std::vector<MeasurementRow>& rows, std::optional<double> resistance)
{
    std::vector<std::pair<double, double>> speedAgainstVoltage, currentAgainstSpeed;
    double keSum = 0;
    int keCount = 0;
    for (const MeasurementRow& row : rows) {
        if (row.Speed <= 0)
            continue;
        speedAgainstVoltage.emplace_back(row.Voltage, row.Speed);
        currentAgainstSpeed.emplace_back(row.Speed, row.Current);
        if (resistance) {
            keSum += (row.Voltage - *resistance * row.Current) / row.Speed;
            ++keCount;
        }
    }
    NoLoadConstants c;
    const std::optional<LineFit> speedFit = FitLine(speedAgainstVoltage);
    const std::optional<LineFit> lossFit = FitLine(currentAgainstSpeed);
    if (speedFit && speedFit->slope > 0) {
        c.KeFromSlope = 1000 / speedFit->slope;  // mV per rpm
        c.StartVoltage = -speedFit->intercept / speedFit->slope;
    }
    if (keCount > 0) {
        c.KeMean = 1000 * keSum / keCount;
        c.KeSi = 60 * *c.KeMean / (2 * std::numbers::pi);  // mV.s/rad, comparable with Kt in mN.m/A
    }
    if (lossFit)
        c.LossSlope = lossFit->slope * 1000;
    // The no-load current at the sweep's usual 12 V, to set beside the sweep's.
    const std::vector<SliderVoltage> voltages = NoLoadVoltages();
    for (std::size_t i = 0; i < rows.size() && i < voltages.size(); ++i)
        if (voltages[i].coarse == kTwelveVolts.coarse && voltages[i].fine == kTwelveVolts.fine)
            c.AtTwelveVolts.NoLoadCurrent = rows[i].Current;
    return c;
}

}  // namespace

AnswerKey ComputeAnswerKey(const ReportSettings& settings, const TBenchState& fresh, std::string_view sep)
{
    AnswerKey key;
    key.SweepBrakeFrom = settings.brakeFrom.value_or(0);
    key.SweepBrakeTo = settings.brakeTo.value_or(ProtocolFor(settings.motor).SweepBrakeLast);
    key.SweepBrakeStep = settings.brakeStep.value_or(kSweepBrakeStep);
    TBenchState s = fresh;
    key.SweepRows = BrakeSweepRows(settings, key.SweepBrakeFrom, key.SweepBrakeTo, key.SweepBrakeStep, s, sep);
    key.SweepSupplyVoltage = s.SupplyVoltage;
    key.LockedRotorRows = LockedRotorRows(fresh, settings.motor, sep);
    key.LockedRotor = LockedRotorConstants(key.LockedRotorRows);
    // The sweep's constants as a student's notebook gives them: the
    // resistance from the locked rotor.
    std::vector<MeasurementRow> rows = key.LockedRotorRows;
    rows.insert(rows.end(), key.SweepRows.begin(), key.SweepRows.end());
    key.Sweep = AnswerKeyConstants(rows);
    key.NoLoadRows = NoLoadRows(fresh, settings.motor, sep);
    key.NoLoad = NoLoadConstantsOf(key.NoLoadRows, key.LockedRotor.ArmatureResistance);
    for (const int brake : kThresholdBrakes)
        key.Thresholds.push_back(ThresholdsOf(fresh, settings.motor, brake, sep));
    return key;
}

OwnAnswerKey OwnAnswerKeyOf(std::uint32_t benchNumber, const MeasurementRow& sweepRow, std::string_view sep)
{
    ReportSettings settings;
    settings.motor = sweepRow.MotorIndex;
    settings.supplyKind = sweepRow.SupplyKind == kBattery ? kBattery : kStabilisedSupply;
    settings.coarse = sweepRow.VoltageCoarseStep;
    settings.fine = sweepRow.VoltageFineStep;
    TBenchState fresh{};
    InitBench(fresh, SeededErrorDraw(benchNumber), sep);
    // The series of the full key that these values come from, and no other
    // (a class check takes one key per notebook).
    TBenchState s = fresh;
    const std::vector<MeasurementRow> sweep =
        BrakeSweepRows(settings, 0, ProtocolFor(settings.motor).SweepBrakeLast, kSweepBrakeStep, s, sep);
    std::vector<MeasurementRow> rows = LockedRotorRows(fresh, settings.motor, sep);
    OwnAnswerKey own;
    own.Resistance = LockedRotorConstants(rows).ArmatureResistance;
    if (!sweep.empty())
        own.BackEmf = BackEmfConstant(sweep, SeriesOf(sweep.front()), own.Resistance);
    rows.insert(rows.end(), sweep.begin(), sweep.end());
    const SeriesConstants constants = AnswerKeyConstants(rows);
    own.TorqueConstant = constants.Values.TorqueConstant;
    own.NoLoadSpeed = constants.Values.NoLoadSpeed;
    own.NoLoadCurrent = constants.Values.NoLoadCurrent;
    const StartingThresholds thresholds = ThresholdsOf(fresh, settings.motor, 0, sep);
    own.StartVoltage = thresholds.Start;
    own.StillTurningVoltage = thresholds.StillTurning;
    return own;
}

SeriesConstants AnswerKeyConstants(const std::vector<MeasurementRow>& rows)
{
    // The series the notebook shows by default for the same rows.
    const std::optional<SeriesKey> series = DefaultSeries(rows);
    return series ? DeriveSeriesConstants(rows, *series) : SeriesConstants{};
}

}  // namespace ardemix
