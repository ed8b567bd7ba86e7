/*
 * Picks out of a notebook's rows the series the lab's constants are taken from, and computes the
 * back-emf constant on it. LabSeries groups the running rows by series and ranks the groups; its
 * result is meant for BackEmfConstant, which averages over that series' rows without brake.
 */
#include "labprotocol.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <utility>

#include "benchstate.h"
#include "seriesplots.h"

namespace ardemix {

namespace {

bool NoBrake(const MeasurementRow& row) { return row.BrakeCoarseStep == 0 && row.BrakeFineStep == 0; }

// Crouzet and Mabuchi: 0.4 V steps to 2.0 V; Maxon: 0.2 V steps to 1.4 V.
// The sweep's ends keep the current under 6, 7.5 and 13 A.
constexpr MotorProtocol kProtocols[] = {{2, 10, 110}, {1, 7, 70}, {2, 10, 50}};

}  // namespace

const MotorProtocol& ProtocolFor(int motor)
{
    // The table is indexed by motor number from kCrouzetMotor, so its entries must stay in that
    // order.
    return motor >= kCrouzetMotor && motor <= kMabuchiMotor ? kProtocols[motor - kCrouzetMotor] : kProtocols[0];
}

std::optional<SeriesKey> LabSeries(const std::vector<MeasurementRow>& rows)
{
    struct Seen {
        SeriesKey Series;
        std::set<std::pair<int, int>> Brakes;
        std::size_t Rows = 0;
        std::size_t Last = 0;  // its last row
    };
    std::vector<Seen> seen;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const MeasurementRow& row = rows[i];
        if (row.LockedRotor || row.MotorIndex == kNoMotor)
            continue;
        const SeriesKey key = SeriesOf(row);
        auto it = std::find_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.Series == key; });
        if (it == seen.end())
            it = seen.insert(seen.end(), Seen{key, {}, 0, 0});
        // A brake setting measured twice counts once here but twice in Rows.
        it->Brakes.insert({row.BrakeCoarseStep, row.BrakeFineStep});
        ++it->Rows;
        it->Last = i;
    }
    if (seen.empty())
        return DefaultSeries(rows);
    const auto rank = [](const Seen& s) {
        const bool atLabVoltage =
            s.Series.SupplyKind == kStabilisedSupply && s.Series.SetVoltageHundredths == kLabVoltageHundredths;
        // Compared from left to right: three brake settings beat two, even away from the lab's
        // voltage. A row belongs to one series, so Last differs between them and no two rank
        // equal.
        return std::make_tuple(s.Brakes.size(), atLabVoltage, s.Rows, s.Last);
    };
    const Seen* best = &seen.front();
    for (const Seen& s : seen)
        if (rank(s) > rank(*best))
            best = &s;
    return best->Series;
}

std::optional<double> BackEmfConstant(const std::vector<MeasurementRow>& rows, const SeriesKey& series,
                                      std::optional<double> resistance)
{
    if (!resistance)
        return std::nullopt;
    double sum = 0;
    int count = 0;
    for (const MeasurementRow& row : rows) {
        // The test on the speed also keeps the division below from a zero.
        if (row.LockedRotor || !NoBrake(row) || row.Speed <= 0 || !(SeriesOf(row) == series))
            continue;
        sum += (row.Voltage - *resistance * row.Current) / row.Speed;
        ++count;
    }
    if (count == 0)
        return std::nullopt;
    // Mean of the rows' ratios, from volts to millivolts: 12 V, 0.1 A, 2 ohms and 3500 rpm give
    // 11.8 / 3500, about 3.371 mV per rpm.
    return 1000 * sum / count;
}

}  // namespace ardemix
