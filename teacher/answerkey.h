#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "benchstate.h"
#include "extended.h"
#include "motorconstants.h"

namespace ardemix {

// What the teacher's answer key is computed for.
struct ReportSettings {
    int motor = 0;                       // 1 to 3
    int supplyKind = kStabilisedSupply;  // or kBattery (contact closed)
    int coarse = 60;                     // voltage sliders, stabilised supply only
    int fine = 0;
    // Coarse brake slider positions of the sweep; by default the work
    // sheet's, from 0 to the motor's last position by 10.
    std::optional<int> brakeFrom;
    std::optional<int> brakeTo;
    std::optional<int> brakeStep;
    std::string benchLabel;  // "Banc n° 123" or "erreurs nulles"
};

// Both starting thresholds at one brake position, as the bench's voltmeter
// shows them.
struct StartingThresholds {
    int Brake = 0;                            // coarse brake position
    std::optional<std::string> Start;         // first reading at which the motor turns, voltage rising from rest
    std::optional<std::string> StillTurning;  // last reading at which it still turns, voltage falling
};

// What the no-load series gives.
struct NoLoadConstants {
    std::optional<double> KeFromSlope;   // mV/(tr/min), inverse of the slope of N(U)
    std::optional<double> StartVoltage;  // V, where the line N(U) meets the voltage axis
    std::optional<double> KeMean;        // mV/(tr/min), mean of (U - R I) / N, R of the locked rotor
    std::optional<double> KeSi;          // mV.s/rad, 60 Ke / (2 pi)
    std::optional<double> LossSlope;     // mA/(tr/min), slope of I0(N)
    MotorConstants AtTwelveVolts;        // the no-load current under 12 V
};

// Every series the work sheet asks for, as the bench gives it and as the
// sheet has it measured (labprotocol.h): the locked rotor by the motor's
// steps (R, Kt, I0(0)), no load from 2 to 15.30 V (Ke, K, I0), the brake
// sweep with its constants (the resistance from the locked rotor), and the
// starting thresholds without and with the brake as the bench's voltmeter
// shows them.
struct AnswerKey {
    std::vector<MeasurementRow> LockedRotorRows;
    MotorConstants LockedRotor;
    std::vector<MeasurementRow> NoLoadRows;
    NoLoadConstants NoLoad;
    std::vector<MeasurementRow> SweepRows;
    int SweepBrakeFrom = 0;       // the coarse brake positions swept
    int SweepBrakeTo = 0;
    int SweepBrakeStep = 1;
    Real SweepSupplyVoltage = 0;  // the supply's voltage during the sweep
    SeriesConstants Sweep;
    std::vector<StartingThresholds> Thresholds;
};

// The answer key on a bench: `state` holds the instrument errors (fresh
// from InitBench); every series reads through them.
AnswerKey ComputeAnswerKey(const ReportSettings& settings, const TBenchState& state, std::string_view decimalSeparator);

// What a student should find on their own bench, following the work sheet:
// the answer key on that bench, for the motor and supply of their load
// sweep. R as the sheet computes it (the mean of U / I), Ke as E / N at the
// sweep's voltage without brake, Kt, the no-load speed and current as the
// notebook derives them from the sweep, the thresholds without brake as
// their voltmeter shows them.
struct OwnAnswerKey {
    std::optional<double> Resistance;      // ohm
    std::optional<double> BackEmf;         // mV/(tr/min)
    std::optional<double> TorqueConstant;  // mN.m/A
    std::optional<double> NoLoadSpeed;     // tr/min
    std::optional<double> NoLoadCurrent;   // A
    std::optional<std::string> StartVoltage;         // the voltmeter's text
    std::optional<std::string> StillTurningVoltage;
};
// `sweepRow` is a row of the student's load sweep: its motor, supply and
// voltage sliders (or the battery) set the key.
OwnAnswerKey OwnAnswerKeyOf(std::uint32_t benchNumber, const MeasurementRow& sweepRow, std::string_view decimalSeparator);

// The constants the answer key gives for a series of rows: those of the
// series the notebook shows by default for them, by the one rule.
SeriesConstants AnswerKeyConstants(const std::vector<MeasurementRow>& rows);

}  // namespace ardemix
