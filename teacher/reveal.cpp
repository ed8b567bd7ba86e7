/*
 * Works out what a simulated bench hides, the error drawn for each instrument and the motors' true
 * constants, and reads which benches a teacher wants shown. RevealBench reruns the seeded draw
 * from the bench number alone, while MotorTruths converts the catalogue's parameters to the units
 * shown. BenchesToReveal tries its input as a class list first and falls back to bare numbers,
 * failing at the first word that is not one. ErrorPercentText turns a draw into the text of its
 * percentage.
 */
#include "reveal.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <numbers>

#include "benchstate.h"
#include "catalogue.h"
#include "classlist.h"
#include "textencoding.h"
#include "wholenumber.h"

namespace ardemix {

RevealedBench RevealBench(std::uint32_t bench)
{
    // The bench's own draws, in the order the bench takes them at start-up.
    SeededErrorDraw draw(bench);
    RevealedBench revealed{bench, {}};
    constexpr std::array<std::string_view, 4> kNames = {"Ampèremètre", "Compte-tours", "Voltmètre", "Mesure de couple"};
    // Each call to draw() advances the sequence, so the position in kNames decides which error an
    // instrument gets; swapping two names would swap their errors.
    for (std::size_t i = 0; i < kNames.size(); ++i)
        revealed.Instruments[i] = {kNames[i], draw()};
    return revealed;
}

std::vector<MotorTruth> MotorTruths()
{
    std::vector<MotorTruth> truths;
    for (int motor = 1; motor <= MotorCount(); ++motor) {
        const TMotorParams& p = MotorParams(motor);
        // The factor 1000 goes from volts to millivolts. One rpm is 2π/60 rad/s, so 1 mV per rpm
        // becomes about 9.55 mV·s/rad below.
        const double perRpm = static_cast<double>(p.BackEmfConstant) * 1000;
        truths.push_back({MotorName(motor), static_cast<double>(p.Resistance), perRpm,
                          perRpm * 60 / (2 * std::numbers::pi), static_cast<double>(p.TorqueConstant)});
    }
    return truths;
}

Result<std::vector<BenchToReveal>> BenchesToReveal(std::string_view bytes)
{
    std::vector<BenchToReveal> benches;
    // A bench mentioned again keeps its first place in the list and gains the new name; bare
    // numbers pass a null name and leave Names empty.
    const auto add = [&](std::uint32_t bench, const std::string* name) {
        auto it = std::find_if(benches.begin(), benches.end(), [&](const BenchToReveal& b) { return b.Bench == bench; });
        if (it == benches.end())
            it = benches.insert(benches.end(), BenchToReveal{bench, {}});
        if (name)
            it->Names.push_back(*name);
    };
    // A list of numbers alone ("17;4242") also reads as a class list, whose
    // "names" are numbers: a class list names at least one student.
    const Result<std::vector<ClassListEntry>> list = ReadClassList(bytes);
    if (list && std::any_of(list->begin(), list->end(), [](const ClassListEntry& entry) {
            return !ParseWholeNumber(entry.Name, 0, kLargestBenchNumber);
        })) {
        for (const ClassListEntry& entry : *list)
            add(entry.Bench, &entry.Name);
        return benches;
    }
    const std::optional<DecodedText> decoded = DecodeText(bytes);
    if (!decoded)
        return Failure("ni une liste « nom;banc » ni des numéros de banc : ce n'est pas du texte");
    const std::string& text = decoded->Utf8;
    int line = 1;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        // A line break is supplied past the end so that the last word is closed like the others:
        // in "17;4242" the second number ends at i = 7.
        const char c = i < text.size() ? text[i] : '\n';
        if (c != ' ' && c != '\t' && c != ',' && c != ';' && c != '\n' && c != '\r')
            continue;
        // Two separators in a row leave i equal to start, so "17; 42" yields no empty word between
        // its numbers.
        if (i > start) {
            const std::string_view word = std::string_view(text).substr(start, i - start);
            const Result<long long> bench = ParseWholeNumber(word, 0, kLargestBenchNumber);
            if (!bench)
                return Failure("« " + std::string(word.substr(0, 30)) + " » n'est pas un numéro de banc : " + bench.error().Message,
                               line);
            add(static_cast<std::uint32_t>(*bench), nullptr);
        }
        if (c == '\n')
            ++line;
        start = i + 1;
    }
    if (benches.empty())
        return Failure("aucun numéro de banc");
    return benches;
}

std::string ErrorPercentText(int draw, std::string_view decimalSeparator)
{
    // k / 5000 is 2k hundredths of a per cent.
    const int hundredths = std::abs(draw) * 2;
    std::string text = draw > 0 ? "+" : draw < 0 ? "\u2212" : "";
    text += std::to_string(hundredths / 100);
    text += decimalSeparator;
    text += static_cast<char>('0' + hundredths % 100 / 10);
    text += static_cast<char>('0' + hundredths % 10);
    return text + " %";
}

}  // namespace ardemix
