/*
 * Turns the state of the bench and its display texts into a row of numbers, and a row back into
 * settings. ReplayRow joins the two directions: it starts a new bench, applies the row's settings,
 * solves, and notes the result through NoteMeasurement. The powers and the efficiency come from
 * the noted readings, so they carry the instruments' errors. SeriesOf gives the key that groups
 * rows, and the label functions put that key into words.
 */
#include "measurementrow.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
#include <locale>
#include <sstream>
#endif

#include "catalogue.h"
#include "solver.h"

namespace ardemix {

// The separator becomes a full stop first, so 12,55 with a comma reads as 12.55; a full stop in
// the text is accepted as well.
std::optional<double> ParseDisplayed(std::string_view text, std::string_view sep)
{
    std::string plain;
    for (std::size_t i = 0; i < text.size();) {
        if (!sep.empty() && text.substr(i, sep.size()) == sep) {
            plain += '.';
            i += sep.size();
        } else {
            plain += text[i++];
        }
    }
    // Keeps out the words inf and nan, which from_chars would read as numbers, and the leading
    // spaces and plus signs that the stream would let through.
    if (plain.empty() || plain.find_first_not_of("-0123456789.E") != std::string::npos)
        return std::nullopt;
    double value = 0;
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
    // libc++ before 17 (emscripten's) has no floating-point from_chars: a
    // stream in the classic locale reads the same correctly rounded double.
    std::istringstream in(plain);
    in.imbue(std::locale::classic());
    in >> value;
    if (in.fail() || in.peek() != std::istringstream::traits_type::eof())
        return std::nullopt;
#else
    const auto res = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // The whole text must be used up: 1.2.3 stops at its second point and gives none.
    if (res.ec != std::errc{} || res.ptr != plain.data() + plain.size())
        return std::nullopt;
#endif
    return value;
}

MeasurementRow NoteMeasurement(const TBenchState& s, const TReadout& r, std::string_view sep)
{
    const BenchSettings settings = SettingsOf(s);
    MeasurementRow row;
    row.MotorIndex = s.MotorIndex;
    row.SupplyKind = s.SupplyKind;
    row.BrakeSetting = static_cast<double>(s.BrakeSetting);
    row.LockedRotor = s.LockedRotor == 1;
    // A display that does not read as a number is noted as 0, the same as a true zero reading.
    row.Voltage = ParseDisplayed(r.VoltmeterText, sep).value_or(0);
    row.Current = ParseDisplayed(r.AmmeterText, sep).value_or(0);
    row.Speed = ParseDisplayed(r.TachometerText, sep).value_or(0);
    row.Torque = ParseDisplayed(r.TorqueText, sep).value_or(0);
    row.SetVoltage = static_cast<double>(s.SupplyVoltage);
    row.ContactOpen = settings.ContactOpen;
    row.VoltageCoarseStep = settings.VoltageCoarse;
    row.VoltageFineStep = settings.VoltageFine;
    row.BrakeCoarseStep = settings.BrakeCoarse;
    row.BrakeFineStep = settings.BrakeFine;
    // What the solve found the tachometer at when it began.
    row.FromRest = s.PreviousTachometerReading == 0;
    return row;
}

// Takes the slider positions, not SetVoltage or BrakeSetting, and lets the caller's start stand in
// place of the row's FromRest.
BenchSettings SettingsOf(const MeasurementRow& row, StartFrom start)
{
    BenchSettings settings;
    settings.Motor = row.MotorIndex;
    settings.Supply = row.SupplyKind;
    settings.ContactOpen = row.ContactOpen;
    settings.VoltageCoarse = row.VoltageCoarseStep;
    settings.VoltageFine = row.VoltageFineStep;
    settings.BrakeCoarse = row.BrakeCoarseStep;
    settings.BrakeFine = row.BrakeFineStep;
    settings.LockedRotor = row.LockedRotor;
    settings.Start = start;
    return settings;
}

double AbsorbedPower(const MeasurementRow& row) { return row.Voltage * row.Current; }

double AngularSpeed(const MeasurementRow& row) { return 2 * std::numbers::pi * row.Speed / 60; }

// 100 mN.m is 0.1 N.m, which at 3000 rpm, about 314.16 rad/s, gives 31.4 W.
double UsefulPower(const MeasurementRow& row) { return row.Torque / 1000 * AngularSpeed(row); }

std::optional<double> Efficiency(const MeasurementRow& row)
{
    const double absorbed = AbsorbedPower(row);
    // A voltage or current noted as 0 gives no efficiency instead of a division by zero. The
    // result below is not capped at 100.
    if (absorbed <= 0)
        return std::nullopt;
    return UsefulPower(row) / absorbed * 100;
}

SeriesKey SeriesOf(const MeasurementRow& row)
{
    // Rounding to hundredths absorbs binary noise: 11.999999 V and 12 V both give 1200.
    return SeriesKey{row.MotorIndex, row.SupplyKind, std::lround(row.SetVoltage * 100), row.LockedRotor};
}

std::string SupplyName(int supplyKind) { return supplyKind != kNoSupply ? Supply(supplyKind).Name : "Aucune alimentation"; }

std::string ModeName(bool lockedRotor) { return Mode(lockedRotor).Name; }

std::string SeriesLabel(const SeriesKey& series, std::string_view sep)
{
    std::string supply = SupplyName(series.SupplyKind);
    // 1200 hundredths become 12,00 V with a comma. A battery at 0 is labelled by its open contact
    // instead, and other supplies than these two get their name alone.
    const std::string volts = FormatReading(static_cast<Real>(series.SetVoltageHundredths) / 100, 2, sep) + " V";
    if (series.SupplyKind == kStabilisedSupply)
        supply += " " + volts;
    else if (series.SupplyKind == kBattery)
        supply += series.SetVoltageHundredths != 0 ? " " + volts : std::string(", contact ouvert");
    const std::string motor = series.MotorIndex != kNoMotor ? MotorName(series.MotorIndex) : "Aucun moteur";
    return motor + " — " + supply + " — " + ModeName(series.LockedRotor);
}

std::string SeriesLabelAsSet(const std::vector<MeasurementRow>& rows, const SeriesKey& series, std::string_view sep)
{
    const auto first = std::find_if(rows.begin(), rows.end(), [&](const MeasurementRow& row) { return SeriesOf(row) == series; });
    // Without a row there are no positions to show, and the fallback prints the set voltage: a
    // caller that must hide it has to pass rows that hold the series.
    if (first == rows.end())
        return SeriesLabel(series, sep);
    std::string supply = SupplyName(series.SupplyKind);
    if (series.SupplyKind == kStabilisedSupply)
        supply += ", tension gros " + std::to_string(first->VoltageCoarseStep) + " fin " + std::to_string(first->VoltageFineStep);
    else if (series.SupplyKind == kBattery)
        supply += first->ContactOpen ? ", contact ouvert" : ", contact fermé";
    const std::string motor = series.MotorIndex != kNoMotor ? MotorName(series.MotorIndex) : "Aucun moteur";
    return motor + " — " + supply + " — " + ModeName(series.LockedRotor);
}

MeasurementRow ReplayRow(std::uint32_t benchNumber, const MeasurementRow& row, bool fromRest, std::string_view sep)
{
    TBenchState s{};
    // The state is new at each call, so no earlier solve is carried over in it. InitBench must run
    // before ApplySettings, or it would work on a zeroed bench.
    InitBench(s, SeededErrorDraw(benchNumber), sep);
    // The solve depends on its past only through whether the motor stood still.
    ApplySettings(s, SettingsOf(row, fromRest ? StartFrom::Rest : StartFrom::Running));
    const TReadout readout = SolveOperatingPoint(s, sep);
    return NoteMeasurement(s, readout, sep);
}

}  // namespace ardemix
