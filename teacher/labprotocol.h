#pragma once
#include <optional>
#include <vector>

#include "measurementrow.h"
#include "motorconstants.h"

namespace ardemix {

// The work sheet's protocol, as the answer key follows it and the check
// reads a notebook by it: which series the lab measures each constant on.

// The lab's voltage: the stabilised supply's coarse slider at 60 steps
// (0.2 V each), the fine one at 0: 12 V set.
inline constexpr int kLabVoltageCoarse = 60;
inline constexpr int kLabVoltageFine = 0;
inline constexpr long kLabVoltageHundredths = kLabVoltageCoarse * 20 + kLabVoltageFine;

// How the work sheet has each motor measured, within its data sheet's
// permanent current: the locked rotor by steps of the coarse voltage slider
// up to a last position, the load sweep at the lab's voltage from brake 0 to
// a last coarse brake position.
struct MotorProtocol {
    int LockedRotorStep = 2;  // coarse steps (0.2 V each) between two locked-rotor points
    int LockedRotorLast = 10;
    int SweepBrakeLast = 110;
};
inline constexpr int kSweepBrakeStep = 10;
// The protocol for motor 1 to 3 (the Crouzet's for any other).
const MotorProtocol& ProtocolFor(int motor);

// No load: the coarse slider at 10, 20, ... 70 steps (2 to 14 V), then at
// its top with the fine one at its top (15.30 V).
inline constexpr int kNoLoadCoarseFirst = 10;
inline constexpr int kNoLoadCoarseStep = 10;
inline constexpr int kNoLoadCoarseLast = 70;

// The series the lab takes the constants from: the load sweep (the running
// series with the most brake settings), at the lab's voltage where several
// tie, whatever the order of the rows; DefaultSeries for rows that hold no
// running row.
std::optional<SeriesKey> LabSeries(const std::vector<MeasurementRow>& rows);

// The back-emf constant Ke as the work sheet has it computed: E / N with
// E = U - R I, over the running rows of `series` without brake (the no-load
// rows), R from the locked rotor; mV per rpm. None without such rows or R.
std::optional<double> BackEmfConstant(const std::vector<MeasurementRow>& rows, const SeriesKey& series,
                                      std::optional<double> resistance);
// How the check and the class's spread name it.
inline constexpr ConstantDefinition kBackEmfConstant{"Constante de f.é.m. Ke", "mV/(tr/min)", 3, nullptr};

}  // namespace ardemix
