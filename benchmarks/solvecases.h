#pragma once
// The bench states the solve benchmarks time, shared so that their figures
// speak of the same cases.
#include "benchstate.h"
#include "controls.h"

namespace ardemix::benchcases {

// Motor 3 at 15.30 V, no brake, turning: the longest search the bench has
// (22326 passes of the walk).
inline TBenchState WorstCase()
{
    TBenchState s{};
    ChooseMotor(s, 3);
    ChooseStabilisedSupply(s);
    StoreVoltageCoarse(s, kCoarseVoltageMax);
    StoreVoltageFine(s, kFineVoltageMax);
    AssumeTurning(s);
    return s;
}

// Motor 1 at 12 V against 20 brake units, turning (3275 passes).
inline TBenchState TypicalCase()
{
    TBenchState s{};
    ChooseMotor(s, 1);
    ChooseStabilisedSupply(s);
    StoreVoltageCoarse(s, 60);
    StoreBrakeCoarse(s, 20);
    AssumeTurning(s);
    return s;
}

}  // namespace ardemix::benchcases
