#pragma once
#include <random>
#include <utility>
#include <vector>

#include "benchstate.h"
#include "controls.h"
#include "catalogue.h"

namespace ardemix::test {

// The inputs on which the fast solve is compared with the walk, and the
// native extended reals with the MPFR ones: a motor, a supply and the two
// brake sliders, each solved in both modes, from rest and turning.
struct SolveCase {
    int motor;
    int supply;  // see ApplySupply
    int brakeFine;
    int brakeCoarse;
};

// Supplies 0 .. kStabilisedSupplies - 1 are the stabilised supply's slider
// positions, coarse * (kFineVoltageMax + 1) + fine; then the battery with its
// contact closed, then open.
inline constexpr int kStabilisedSupplies = (kCoarseVoltageMax + 1) * (kFineVoltageMax + 1);
inline constexpr int kBatteryClosed = kStabilisedSupplies;
inline constexpr int kBatteryOpen = kStabilisedSupplies + 1;
inline constexpr int kSupplyCount = kStabilisedSupplies + 2;

inline void ApplySupply(TBenchState& s, int supply)
{
    if (supply < kStabilisedSupplies) {
        TBenchState sliders{};
        StoreVoltageCoarse(sliders, supply / (kFineVoltageMax + 1));
        StoreVoltageFine(sliders, supply % (kFineVoltageMax + 1));
        s.SupplyVoltage = sliders.SupplyVoltage;
        s.SourceResistance = 0;
    } else {
        s.SupplyVoltage = supply == kBatteryClosed ? kBatteryVoltage : Real{0};
        s.SourceResistance = kBatteryResistance;
    }
}

// The bench of a case, with four non-zero instrument errors.
inline TBenchState CaseState(const SolveCase& c, int locked, bool turning)
{
    TBenchState s{};
    s.MotorIndex = c.motor;
    ApplySupply(s, c.supply);
    s.TachometerError = ARDEMIX_DECIMAL(0.0198);
    s.AmmeterError = -ARDEMIX_DECIMAL(0.02);
    s.TorqueError = ARDEMIX_DECIMAL(0.0106);
    s.VoltmeterError = -ARDEMIX_DECIMAL(0.0002);
    StoreBrakeFine(s, c.brakeFine);
    StoreBrakeCoarse(s, c.brakeCoarse);
    s.LockedRotor = locked;
    s.TachometerReading = turning ? 1 : 0;
    return s;
}

inline std::vector<SolveCase> FastSolveCases()
{
    std::vector<SolveCase> cases;
    // Brake positions (fine, coarse): the ends, both sides of 2 A of brake
    // current for each motor (friction on or off), and of the brake holding
    // motor 3 at 12 V.
    const std::vector<std::pair<int, int>> brakes = {
        {0, 0},  {1, 0},  {20, 0}, {0, 1},   {20, 200}, {0, 200}, {2, 200}, {3, 200},
        {5, 48}, {6, 48}, {7, 48}, {0, 20},  {1, 20},   {0, 9},   {1, 9},   {20, 8},
        {6, 165}, {7, 165}, {0, 100}};
    for (int motor = 1; motor <= MotorCount(); ++motor)
        for (int supply = 0; supply < kSupplyCount; ++supply)
            for (auto [fine, coarse] : brakes)
                cases.push_back({motor, supply, fine, coarse});

    // A broad random sample of every control at once, fixed seed.
    std::mt19937 rng(20261215);
    std::uniform_int_distribution<int> pickSupply(0, kSupplyCount - 1);
    std::uniform_int_distribution<int> pickFine(0, kFineBrakeMax), pickCoarse(0, kCoarseBrakeMax), pickMotor(1, 3);
    for (int i = 0; i < 20000; ++i) {
        // Drawn one after the other: the same sample with every compiler.
        const int motor = pickMotor(rng);
        const int supply = pickSupply(rng);
        const int fine = pickFine(rng);
        const int coarse = pickCoarse(rng);
        cases.push_back({motor, supply, fine, coarse});
    }

    // The battery across every brake position.
    for (int motor = 1; motor <= MotorCount(); ++motor)
        for (int fine = 0; fine <= kFineBrakeMax; ++fine)
            for (int coarse = 0; coarse <= kCoarseBrakeMax; coarse += 3)
                cases.push_back({motor, kBatteryClosed, fine, coarse});
    return cases;
}

}  // namespace ardemix::test
