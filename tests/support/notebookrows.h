#pragma once
// A notebook's rows as a student notes them, shared by the tests of the file
// the notebook is saved in and of the teacher's check that reads it back.
#include <cstdint>
#include <string_view>
#include <vector>

#include "controls.h"
#include "measurementrow.h"

namespace ardemix::test {

// How a row was taken: what NotebookCsv needs to set the bench again.
inline MeasurementRow Settings(int motor, int supply, int coarse, int fine, int brakeCoarse, int brakeFine,
                               bool locked = false, bool contactOpen = false)
{
    MeasurementRow row;
    row.MotorIndex = motor;
    row.SupplyKind = supply;
    row.VoltageCoarseStep = coarse;
    row.VoltageFineStep = fine;
    row.BrakeCoarseStep = brakeCoarse;
    row.BrakeFineStep = brakeFine;
    row.LockedRotor = locked;
    row.ContactOpen = contactOpen;
    return row;
}

// A student's notebook on bench `bench`: each row as the bench shows it,
// from rest or after the previous row, with both supplies and a locked rotor.
inline std::vector<MeasurementRow> Notebook(std::uint32_t bench, std::string_view sep)
{
    std::vector<MeasurementRow> rows;
    rows.push_back(ReplayRow(bench, Settings(1, kStabilisedSupply, 60, 0, 0, 0), true, sep));
    rows.push_back(ReplayRow(bench, Settings(1, kStabilisedSupply, 60, 0, 0, 0), false, sep));
    rows.push_back(ReplayRow(bench, Settings(1, kStabilisedSupply, 60, 15, 40, 5), false, sep));
    rows.push_back(ReplayRow(bench, Settings(1, kStabilisedSupply, 10, 0, 0, 0, true), true, sep));
    rows.push_back(ReplayRow(bench, Settings(3, kBattery, 0, 0, 100, 0), false, sep));
    rows.push_back(ReplayRow(bench, Settings(2, kBattery, 0, 0, 0, 0, false, true), true, sep));
    return rows;
}

}  // namespace ardemix::test
