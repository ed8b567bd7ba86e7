#include "solver.h"

#include <cmath>

#include "catalogue.h"

namespace ardemix {

namespace {

struct PassValues {
    Real armature;
    Real loss;
    Real brake;
    Real load;
};

// One pass of the speed search at trial speed n, in the exact order and
// grouping that defines the readings.
inline PassValues EvaluatePass(const TMotorParams& p, const TBenchState& s, Real n)
{
    PassValues v;
    v.armature = (1 / (p.Resistance + s.SourceResistance)) * s.SupplyVoltage
                 - (p.BackEmfConstant / (p.Resistance + s.SourceResistance)) * n;
    v.loss = ((p.LossQuadratic * n) * n + p.LossLinear * n) + p.LossConstant;
    v.brake = s.BrakeSetting / p.BrakeDivisor;
    // Friction holds only a motor that stood still; the brake above 2 A
    // already breaks it away.
    if (s.TachometerReading == 0 && v.brake < 2 && s.LockedRotor == 0)
        v.loss = v.loss + p.StartingFrictionCurrent;
    v.load = v.loss + v.brake;
    if (s.LockedRotor == 1)
        v.load = 200;
    return v;
}

inline bool Stops(const PassValues& v) { return !(v.load < v.armature); }

void StorePass(TBenchState& s, const PassValues& v)
{
    s.ArmatureCurrent = v.armature;
    s.LossCurrent = v.loss;
    s.BrakeCurrent = v.brake;
    s.LoadCurrent = v.load;
}

// Everything after the search: correction, readings with their errors.
void FinishSolve(TBenchState& s, const TMotorParams& p)
{
    s.AmmeterReading = s.ArmatureCurrent;
    if (s.PreviousTachometerReading == 0 && s.SpeedCounter - 1 > 0)
        s.ArmatureCurrent = s.ArmatureCurrent - p.StartingFrictionCurrent;
    s.TorqueReading = (s.TorqueError + 1) * ((s.ArmatureCurrent - s.LossCurrent) * p.TorqueConstant);
    if (s.TorqueReading < 0)
        s.TorqueReading = 0;
    s.VoltmeterReading = (s.SupplyVoltage - s.SourceResistance * s.AmmeterReading) * (s.VoltmeterError + 1);
    s.TachometerReading = (s.TachometerError + 1) * (s.SpeedCounter - 1);
    s.AmmeterReading = (s.AmmeterError + 1) * s.ArmatureCurrent;
}

// Without a motor the voltmeter sees the supply directly; the other
// instruments keep what they showed.
bool SolveWithoutMotor(TBenchState& s)
{
    if (s.MotorIndex != kNoMotor)
        return false;
    s.VoltmeterReading = s.SupplyVoltage;
    return true;
}

}  // namespace

void ScanOperatingPoint(TBenchState& s)
{
    GuardExtendedArithmetic();
    if (SolveWithoutMotor(s))
        return;
    const TMotorParams& p = MotorParams(s.MotorIndex);
    s.SpeedCounter = 0;
    s.AmmeterReading = 0;
    s.PreviousTachometerReading = s.TachometerReading;
    for (;;) {
        const PassValues v = EvaluatePass(p, s, s.SpeedCounter);
        StorePass(s, v);
        s.SpeedCounter = s.SpeedCounter + 1;
        if (Stops(v))
            break;
    }
    FinishSolve(s, p);
}

void ComputeOperatingPoint(TBenchState& s)
{
    GuardExtendedArithmetic();
    if (SolveWithoutMotor(s))
        return;
    const TMotorParams& p = MotorParams(s.MotorIndex);
    s.AmmeterReading = 0;
    s.PreviousTachometerReading = s.TachometerReading;

    // With the rounded arithmetic of a pass, the armature current never
    // rises and the load current never falls as n grows (each operation is
    // monotonic in n), so "the pass stops" is false up to the scan's answer
    // and true from there on: a bisection on the pass's own test finds the
    // same first whole n as the walk.
    std::int64_t lo = 0;
    if (!Stops(EvaluatePass(p, s, 0))) {
        // Beyond U / (c / (R + Rs)) the armature current is negative and
        // below any load; start there and widen if rounding disagrees.
        const Real perRpm = p.BackEmfConstant / (p.Resistance + s.SourceResistance);
        const Real noLoad = (1 / (p.Resistance + s.SourceResistance)) * s.SupplyVoltage / perRpm;
        using std::ceil;
        std::int64_t hi = static_cast<std::int64_t>(ceil(noLoad)) + 2;
        while (!Stops(EvaluatePass(p, s, static_cast<Real>(hi)))) {
            lo = hi;
            hi *= 2;
        }
        // Invariant: the pass at lo goes on, the pass at hi stops.
        while (hi - lo > 1) {
            const std::int64_t mid = lo + (hi - lo) / 2;
            if (Stops(EvaluatePass(p, s, static_cast<Real>(mid))))
                hi = mid;
            else
                lo = mid;
        }
        lo = hi;
    }
    StorePass(s, EvaluatePass(p, s, static_cast<Real>(lo)));
    s.SpeedCounter = static_cast<Real>(lo + 1);
    FinishSolve(s, p);
}

TReadout SolveOperatingPoint(TBenchState& state, std::string_view decimalSeparator)
{
    ComputeOperatingPoint(state);
    return ShowReadings(state, decimalSeparator);
}

}  // namespace ardemix
