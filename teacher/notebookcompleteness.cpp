/*
 * Judges how far a notebook covers the assigned work, from rows already read and without replaying
 * them on a bench. MissingSeries sorts the powered rows into locked rotor, no load and braked,
 * then reports the series left uncovered. RepeatedRows compares rows by the text of their cells
 * and keeps those noted too often.
 */
#include "notebookcompleteness.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include "controls.h"
#include "notebookfile.h"

namespace ardemix {

namespace {

// A motor turned by a supply that gives it a voltage.
bool Powered(const MeasurementRow& row)
{
    // An open contact cuts the battery off, so such a row counts toward no series even with a
    // positive voltage setting.
    return row.MotorIndex != 0 && row.SupplyKind != kNoSupply && !(row.SupplyKind == kBattery && row.ContactOpen)
           && row.SetVoltage > 0;
}

}  // namespace

std::string_view AssignmentSeriesName(AssignmentSeries series)
{
    switch (series) {
    case AssignmentSeries::LockedRotor: return "rotor bloqué";
    case AssignmentSeries::NoLoad: return "marche à vide";
    case AssignmentSeries::BrakeSweep: return "balayage du frein";
    }
    return "";
}

std::vector<AssignmentSeries> MissingSeries(const std::vector<MeasurementRow>& rows)
{
    bool locked = false;
    bool noLoad = false;
    // A set, so that rows at one brake position count once: (3, 0), (3, 0) and (5, 0) make two
    // positions, enough for the sweep.
    std::set<std::pair<int, int>> brakes;
    for (const MeasurementRow& row : rows) {
        if (!Powered(row))
            continue;
        if (row.LockedRotor) {
            locked = true;
        } else if (row.BrakeCoarseStep == 0 && row.BrakeFineStep == 0) {
            noLoad = true;
        } else {
            brakes.insert({row.BrakeCoarseStep, row.BrakeFineStep});
        }
    }
    std::vector<AssignmentSeries> missing;
    if (!locked)
        missing.push_back(AssignmentSeries::LockedRotor);
    if (!noLoad)
        missing.push_back(AssignmentSeries::NoLoad);
    if (brakes.size() < 2)
        missing.push_back(AssignmentSeries::BrakeSweep);
    return missing;
}

std::vector<RepeatedRow> RepeatedRows(const NotebookRead& file)
{
    // Each distinct row once, by its cells; the first line keeps the order.
    std::unordered_map<std::string, std::size_t> index;
    std::vector<RepeatedRow> all;
    for (const NotebookRowRead& read : file.Rows) {
        std::string key;
        // The separator after each cell keeps the cells "1", "23" apart from "12", "3".
        for (const std::string& cell : read.Cells)
            key += cell + '\x1F';
        // all.size() is the slot a new row will take; for a row already seen, try_emplace changes
        // nothing and gives back the earlier slot.
        const auto [it, added] = index.try_emplace(std::move(key), all.size());
        if (added)
            all.push_back({read.Line, 0});
        ++all[it->second].Count;
    }
    std::vector<RepeatedRow> repeated;
    std::copy_if(all.begin(), all.end(), std::back_inserter(repeated),
                 [](const RepeatedRow& row) { return row.Count > kRepeatedRowLimit; });
    return repeated;
}

}  // namespace ardemix
