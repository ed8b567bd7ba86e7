// The check's report as the teacher reads it: each row's verdict says which
// point of the bench it is, in the work sheet's words.
#include <sstream>

#include <gtest/gtest.h>

#include "checkreport.h"
#include "classcheck.h"
#include "controls.h"
#include "notebookfile.h"

namespace ardemix {
namespace {

struct PointRow {
    const char* name;
    int coarse;
    int brake;
    bool locked;
    bool fromRest;
    std::string verdict;
};

void PrintTo(const PointRow& row, std::ostream* os) { *os << row.name; }

class RowVerdictWords : public ::testing::TestWithParam<PointRow> {};

TEST_P(RowVerdictWords, SayWhichPointOfTheBench)
{
    const PointRow& param = GetParam();
    MeasurementRow taken;
    taken.MotorIndex = kCrouzetMotor;
    taken.SupplyKind = kStabilisedSupply;
    taken.VoltageCoarseStep = param.coarse;
    taken.BrakeCoarseStep = param.brake;
    taken.LockedRotor = param.locked;
    const MeasurementRow row = ReplayRow(4242, taken, param.fromRest, ",");
    ClassCheck check;
    check.add("eleve.csv", NotebookCsv({row}, 4242, ","));
    const ClassReport report = std::move(check).finish();
    ASSERT_EQ(report.Notebooks.size(), 1u);
    ASSERT_EQ(report.Notebooks[0].Checks.size(), 1u);
    EXPECT_EQ(report.Notebooks[0].Checks[0].Verdict, RowVerdict::Matches);
    const std::string text = CheckReportText(report);
    std::istringstream lines(text);
    bool found = false;
    for (std::string line; std::getline(lines, line);)
        found = found || (line.starts_with("  3 ") && line.ends_with("  " + param.verdict));
    EXPECT_TRUE(found) << text;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Points, RowVerdictWords, ::testing::Values(
    // The Crouzet at 12 V, read the moment it starts from rest: it turns.
    PointRow{"NoLoadAtStart",   60, 0,  false, true,  "conforme (à vide, lecture au démarrage)"},
    PointRow{"NoLoadRunning",   60, 0,  false, false, "conforme (à vide, régime établi)"},
    PointRow{"Braked",          60, 40, false, false, "conforme (en charge, régime établi)"},
    PointRow{"Locked",          2,  0,  true,  true,  "conforme (rotor bloqué)"},
    // 0.2 V does not start it.
    PointRow{"Stopped",         1,  0,  false, true,  "conforme (à vide, moteur arrêté)"}),
    [](const ::testing::TestParamInfo<PointRow>& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace ardemix
