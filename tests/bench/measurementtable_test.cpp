/*
 * Checks the text a measurement row and the motor constants turn into: column headers and their
 * order, the cells under either decimal separator, and the labelled constants. Sample rows pass
 * through MeasurementCells and are compared with complete lists of cells, so a change in order,
 * rounding or unit shows up.
 */
#include <gtest/gtest.h>

#include "measurementtable.h"
#include "motorconstants.h"

namespace ardemix {
namespace {

TEST(MeasurementTable, ColumnsInOrderWithTheirHeaders)
{
    const std::vector<std::string> headers = {"Moteur",         "Alimentation", "Frein (unités)", "Mode",
                                              "U (V)",          "I (A)",        "N (tr/min)",     "C (mN.m)",
                                              "P absorbée (W)", "P utile (W)",  "Rendement (%)"};
    EXPECT_EQ(MeasurementHeaders(), headers);
    // Comparing addresses proves that looking a field up gives the very entry of the table, so no
    // two columns can share a field.
    for (const MeasurementColumn& column : MeasurementColumns())
        EXPECT_EQ(&Column(column.Field), &column) << column.Header();
    EXPECT_EQ(Column(MeasurementField::Torque).QuantityHeader(), "Couple (mN.m)");
    std::vector<std::string> derived;
    for (const MeasurementColumn& column : MeasurementColumns())
        if (column.Derived)
            derived.push_back(column.Header());
    EXPECT_EQ(derived, (std::vector<std::string>{"P absorbée (W)", "P utile (W)", "Rendement (%)"}));
}

struct CellsRow {
    const char* name;
    MeasurementRow row;
    const char* decimalSeparator;
    std::vector<std::string> cells;
};

class MeasurementCellsTest : public ::testing::TestWithParam<CellsRow> {};

TEST_P(MeasurementCellsTest, ThroughTheOneFormatter)
{
    EXPECT_EQ(MeasurementCells(GetParam().row, GetParam().decimalSeparator), GetParam().cells);
}

// Filled by position, so reordering MeasurementRow's fields would change these rows. Here 12 V × 2
// A = 24 W absorbed, 0.050 N.m × 3000 × 2π/60 = 15.71 W useful, and 15.71 / 24 = 65.45 %.
const MeasurementRow kRunning{1, 1, 20, false, 12, 2, 3000, 50};
// No current means no absorbed power to divide by, so the efficiency cell is empty rather than
// zero. Motor 0 likewise gives an empty name.
const MeasurementRow kOpenBattery{0, 2, 0, false, 12.55, 0, 0, 0};
// 1.5 × 3.004 = 4.506 shows as 4,51: power comes from the unrounded current, since the displayed
// 3,00 would give 4,50. Power is absorbed here, so the efficiency is a real 0,00.
const MeasurementRow kLocked{3, 1, 0, true, 1.5, 3.004, 0, 95};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, MeasurementCellsTest, ::testing::Values(
    CellsRow{"RunningComma", kRunning,     ",", {"Crouzet 82 830 501", "Alimentation stabilisée", "20,00", "Couple frein",
                                                 "12,00", "2,00", "3000", "50", "24,00", "15,71", "65,45"}},
    CellsRow{"RunningPoint", kRunning,     ".", {"Crouzet 82 830 501", "Alimentation stabilisée", "20.00", "Couple frein",
                                                 "12.00", "2.00", "3000", "50", "24.00", "15.71", "65.45"}},
    CellsRow{"NoEfficiency", kOpenBattery, ".", {"", "Batterie", "0.00", "Couple frein",
                                                 "12.55", "0.00", "0", "0", "0.00", "0.00", ""}},
    CellsRow{"Locked",       kLocked,      ",", {"Mabuchi RS-540SH/SF-5045", "Alimentation stabilisée", "0,00", "Couple bloqué",
                                                 "1,50", "3,00", "0", "95", "4,51", "0,00", "0,00"}}),
    [](const ::testing::TestParamInfo<CellsRow>& info) { return std::string(info.param.name); });
// clang-format on

TEST(DerivedConstants, LabelsUnitsAndMissingValues)
{
    // The two constants left unset, starting torque and no-load current, must show a dash and no
    // unit.
    MotorConstants k;
    k.NoLoadSpeed = 3339.6;
    k.TorqueConstant = 34.127;
    k.ArmatureResistance = 0.5;
    std::vector<std::string> shown;
    for (const ConstantDefinition& constant : DerivedConstantDefinitions())
        shown.push_back(std::string(constant.Label) + " : " + ConstantText(constant, k, ","));
    EXPECT_EQ(shown, (std::vector<std::string>{"Vitesse à vide : 3340 tr/min", "Couple de démarrage : —",
                                               "Constante de couple : 34,13 mN.m/A", "Courant à vide : —",
                                               "Résistance d'induit : 0,50 Ω"}));
}

}  // namespace
}  // namespace ardemix
