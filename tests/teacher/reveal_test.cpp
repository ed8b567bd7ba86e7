// The benches revealed after hand-in: each instrument's error is the one the
// bench of that number puts in its readings, and the texts say it exactly.
#include <gtest/gtest.h>

#include "benchstate.h"
#include "catalogue.h"
#include "reveal.h"
#include "settings.h"
#include "solver.h"

namespace ardemix {
namespace {

// Compares what is revealed about a bench with what the simulation itself uses. RevealBench gives
// four integer draws, which must equal, once divided by 5000, the errors InitBench puts in the
// state for the same bench number; one operating point is then solved to see the voltmeter's error
// in a reading. The remaining tests cover the text that asks for benches, the error percentages as
// displayed, and the motor constants with their units.
TEST(Reveal, TheErrorsAreThoseTheBenchReadsWith)
{
    // Both ends of the range of bench numbers, 0 and 999999, are among those tried.
    for (const std::uint32_t bench : {0u, 17u, 4242u, 81517u, 999999u}) {
        TBenchState state{};
        InitBench(state, SeededErrorDraw(bench), ",");
        const RevealedBench revealed = RevealBench(bench);
        EXPECT_EQ(revealed.Bench, bench);
        // The order has to follow that of Instruments, because the loop pairs them by index; the
        // names checked after it fix that order.
        const Real errors[] = {state.AmmeterError, state.TachometerError, state.VoltmeterError, state.TorqueError};
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_GE(revealed.Instruments[i].Draw, kErrorDrawMin);
            EXPECT_LE(revealed.Instruments[i].Draw, kErrorDrawMax);
            // The equality is exact, with no tolerance: the division is done in Real, not in
            // double. A draw of 42 is an error of 0.0084, or 0.84 %.
            EXPECT_TRUE(static_cast<Real>(revealed.Instruments[i].Draw) / 5000 == errors[i])
                << bench << " " << revealed.Instruments[i].Name;
        }
    }
    const RevealedBench any = RevealBench(1);
    EXPECT_EQ(any.Instruments[0].Name, "Ampèremètre");
    EXPECT_EQ(any.Instruments[1].Name, "Compte-tours");
    EXPECT_EQ(any.Instruments[2].Name, "Voltmètre");
    EXPECT_EQ(any.Instruments[3].Name, "Mesure de couple");
}

TEST(Reveal, AVoltmeterReadsTheSetVoltageTimesOnePlusItsError)
{
    // On the stabilised supply (no source drop) the voltmeter's reading is
    // the set voltage carrying exactly the error revealed.
    const std::uint32_t bench = 81517;
    TBenchState state{};
    InitBench(state, SeededErrorDraw(bench), ".");
    BenchSettings settings;
    settings.Motor = kCrouzetMotor;
    settings.Supply = kStabilisedSupply;
    settings.VoltageCoarse = 60;  // 12 V
    // The settings must be in the state before the solver runs, since the reading is taken from
    // the point it solves.
    ApplySettings(state, settings);
    SolveOperatingPoint(state, ".");
    const int k = RevealBench(bench).Instruments[2].Draw;
    EXPECT_TRUE(state.VoltmeterReading == state.SupplyVoltage * (static_cast<Real>(k) / 5000 + 1));
}

TEST(Reveal, TheBenchesAskedForFromAClassListOrNumbers)
{
    // The text opens with a UTF-8 byte order mark, which must not hide the heading. Three students
    // give two benches: those sharing 17 are gathered in one entry, in the order of the list.
    const Result<std::vector<BenchToReveal>> list =
        BenchesToReveal("\xEF\xBB\xBFnom;banc\r\nLéa Martin;17\r\nJean Dupont;17\r\nÉmile Müller;4242\r\n");
    ASSERT_TRUE(list) << list.error().Message;
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].Bench, 17u);
    EXPECT_EQ((*list)[0].Names, (std::vector<std::string>{"Léa Martin", "Jean Dupont"}));
    EXPECT_EQ((*list)[1].Bench, 4242u);

    // Commas, semicolons, spaces and line ends all separate numbers, and a blank line is ignored.
    // The second 17 is dropped, and the others keep the order in which they were first written.
    const Result<std::vector<BenchToReveal>> numbers = BenchesToReveal("81517, 17;4242\n\n17 0\r\n");
    ASSERT_TRUE(numbers) << numbers.error().Message;
    std::vector<std::uint32_t> benches;
    for (const BenchToReveal& bench : *numbers) {
        benches.push_back(bench.Bench);
        EXPECT_TRUE(bench.Names.empty());
    }
    EXPECT_EQ(benches, (std::vector<std::uint32_t>{81517, 17, 4242, 0}));
    const Result<std::vector<BenchToReveal>> pair = BenchesToReveal("17;4242\n");
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->size(), 2u) << "two numbers, not a student named 17";

    // clang-format off
    const std::pair<const char*, const char*> refused[] = {
        {"",              "aucun numéro de banc"},
        {"17\n1000000",   "« 1000000 » n'est pas un numéro de banc : hors de l'intervalle 0..999999"},
        {"17 banc",       "« banc » n'est pas un numéro de banc : pas un nombre entier"},
    };
    // clang-format on
    for (const auto& [text, message] : refused) {
        const Result<std::vector<BenchToReveal>> read = BenchesToReveal(text);
        ASSERT_FALSE(read) << text;
        EXPECT_EQ(read.error().Message, message);
    }
}

TEST(Reveal, ErrorTextsAndMotorTruths)
{
    // One unit of draw is 0.02 %, so 99 gives 1.98 %. The sign is written for positive values too,
    // a negative one takes the true minus sign U+2212 instead of a hyphen, and zero has none.
    struct Case {
        int Draw;
        const char* Separator;
        const char* Text;
    };
    // clang-format off
    const Case cases[] = {
        {42,   ",", "+0,84 %"},
        {-100, ",", "\u22122,00 %"},
        {99,   ".", "+1.98 %"},
        {-3,   ",", "\u22120,06 %"},
        {0,    ",", "0,00 %"},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(ErrorPercentText(c.Draw, c.Separator), c.Text) << c.Draw;

    const std::vector<MotorTruth> truths = MotorTruths();
    ASSERT_EQ(truths.size(), static_cast<std::size_t>(MotorCount()));
    for (int motor = 1; motor <= MotorCount(); ++motor) {
        // Motors are numbered from 1, the vector from 0.
        const MotorTruth& truth = truths[static_cast<std::size_t>(motor - 1)];
        const TMotorParams& p = MotorParams(motor);
        EXPECT_EQ(truth.Name, MotorName(motor));
        EXPECT_DOUBLE_EQ(truth.Resistance, static_cast<double>(p.Resistance));
        // The factor 1000 turns volts into millivolts. One rpm is 2π/60 rad/s, about 0.105, so the
        // constant per rad/s is some 9.55 times the one per rpm.
        EXPECT_DOUBLE_EQ(truth.BackEmfPerRpm, static_cast<double>(p.BackEmfConstant) * 1000);
        // K in mV·s/rad: the same EMF per radian per second as Ke per rpm.
        EXPECT_NEAR(truth.BackEmfPerRadPerS * 2 * 3.14159265358979 / 60, truth.BackEmfPerRpm, 1e-9);
        EXPECT_DOUBLE_EQ(truth.TorqueConstant, static_cast<double>(p.TorqueConstant));
    }
}

}  // namespace
}  // namespace ardemix
