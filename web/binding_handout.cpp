// The benches handed out to a class and revealed after hand-in, for the
// teacher's pages, through embind: the teacher's library reads the lists,
// draws the benches and says their errors; the pages only show them.
//
// From JavaScript:
//   const out = model.handOutBenches(bytes, seedHigh, seedLow);   // bytes: Uint8Array
//   out.groups     [{ names: ['Léa Martin', 'Jean Dupont'], bench: 4242, drawn: true, line: 2 }, …]
//   out.classList  the "nom;banc" list the check reads back
//   out.error      { message, line } instead, when the list cannot be handed out
//
//   const shown = model.revealBenches(bytes, ',');   // a class list, or bench numbers
//   shown.benches  [{ bench: 4242, names: [...], errors: [{ instrument: 'Voltmètre', text: '+0,84 %' }, …] }, …]
//   shown.motors   [{ name, resistance: '0,5195', ke: '3,369', k: '32,17', kt: '33,7' }, …]
//   shown.error    { message, line } instead
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <string>

#include "bindingvalues.h"
#include "handout.h"
#include "reveal.h"
#include "revealtext.h"

namespace ardemix {
namespace {

using emscripten::val;

val ErrorOf(const Failure& failure)
{
    val error = val::object();
    error.set("message", failure.Message);
    error.set("line", failure.Line);
    return error;
}

val HandOutBenchesOf(const val& bytes, std::uint32_t seedHigh, std::uint32_t seedLow)
{
    val out = val::object();
    const Result<std::vector<HandOutGroup>> groups =
        HandOutBenches(BytesOf(bytes), std::uint64_t{seedHigh} << 32 | seedLow);
    if (!groups) {
        out.set("error", ErrorOf(groups.error()));
        return out;
    }
    val list = val::array();
    for (const HandOutGroup& group : *groups) {
        val names = val::array();
        for (const std::string& name : group.Names)
            names.call<void>("push", name);
        val item = val::object();
        item.set("names", names);
        item.set("bench", group.Bench);
        item.set("drawn", group.Drawn);
        item.set("line", group.Line);
        list.call<void>("push", item);
    }
    out.set("groups", list);
    out.set("classList", HandOutClassList(*groups));
    return out;
}

val RevealBenchesOf(const val& bytes, const std::string& separator)
{
    val out = val::object();
    const Result<std::vector<BenchToReveal>> asked = BenchesToReveal(BytesOf(bytes));
    if (!asked) {
        out.set("error", ErrorOf(asked.error()));
        return out;
    }
    val benches = val::array();
    for (const BenchToReveal& bench : *asked) {
        val errors = val::array();
        for (const RevealedInstrument& instrument : RevealBench(bench.Bench).Instruments) {
            val error = val::object();
            error.set("instrument", std::string(instrument.Name));
            error.set("text", ErrorPercentText(instrument.Draw, separator));
            errors.call<void>("push", error);
        }
        val item = val::object();
        item.set("bench", bench.Bench);
        item.set("names", Strings(bench.Names));
        item.set("errors", errors);
        benches.call<void>("push", item);
    }
    val motors = val::array();
    for (const MotorTruth& truth : MotorTruths()) {
        val motor = val::object();
        motor.set("name", std::string(truth.Name));
        motor.set("resistance", TruthText(truth.Resistance, 4, separator));
        motor.set("ke", TruthText(truth.BackEmfPerRpm, 3, separator));
        motor.set("k", TruthText(truth.BackEmfPerRadPerS, 2, separator));
        motor.set("kt", TruthText(truth.TorqueConstant, 1, separator));
        motors.call<void>("push", motor);
    }
    out.set("benches", benches);
    out.set("motors", motors);
    return out;
}

}  // namespace

EMSCRIPTEN_BINDINGS(ardemix_handout)
{
    emscripten::function("handOutBenches", &HandOutBenchesOf);
    emscripten::function("revealBenches", &RevealBenchesOf);
}

}  // namespace ardemix
