/*
 * Lays out the benches' instrument errors and the motors' true constants as two aligned plain-text
 * tables. RevealText turns every number into a string first, and Table then measures those
 * strings, so column widths follow the decimals and separator in use. Widths count characters, not
 * bytes, because headers such as "R (Ω)" hold multi-byte UTF-8.
 */
#include "revealtext.h"

#include <algorithm>
#include <cstdio>

#include "utf8.h"

namespace ardemix {

namespace {

// `text` followed by spaces up to `width` characters (not bytes).
std::string Padded(const std::string& text, std::size_t width)
{
    const std::size_t length = CharacterCount(text);
    // Comparing before subtracting matters because both are unsigned: a text longer than `width`
    // would wrap to a huge count. It gets the two-space gap instead.
    return text + std::string(width > length ? width - length + 2 : 2, ' ');
}

std::string Table(const std::vector<std::vector<std::string>>& rows)
{
    std::vector<std::size_t> widths;
    for (const auto& row : rows)
        for (std::size_t i = 0; i < row.size(); ++i) {
            // Rows may differ in length; taking the maximum keeps a short row from dropping widths
            // already measured.
            widths.resize(std::max(widths.size(), row.size()));
            widths[i] = std::max(widths[i], CharacterCount(row[i]));
        }
    std::string out;
    for (const auto& row : rows) {
        std::string line = "  ";
        // The last cell stays unpadded, so padding adds no trailing spaces.
        for (std::size_t i = 0; i < row.size(); ++i)
            line += i + 1 < row.size() ? Padded(row[i], widths[i]) : row[i];
        out += line + "\n";
    }
    return out;
}

}  // namespace

std::string TruthText(double value, int decimals, std::string_view decimalSeparator)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    if (const std::size_t point = text.find('.'); point != std::string::npos)
        text.replace(point, 1, decimalSeparator);
    return text;
}

std::string RevealText(const std::vector<RevealedBench>& benches, std::string_view decimalSeparator)
{
    std::string out = "Bancs dévoilés : l'erreur de chaque appareil (lecture = valeur vraie × (1 + erreur))\n";
    std::vector<std::vector<std::string>> rows;
    // The first bench names the columns, so the others must list their instruments in the same
    // order. With no bench, only the title and the motors print.
    if (!benches.empty()) {
        std::vector<std::string> header = {"banc"};
        for (const RevealedInstrument& instrument : benches.front().Instruments)
            header.emplace_back(instrument.Name);
        rows.push_back(header);
    }
    for (const RevealedBench& bench : benches) {
        std::vector<std::string> row = {std::to_string(bench.Bench)};
        for (const RevealedInstrument& instrument : bench.Instruments)
            row.push_back(ErrorPercentText(instrument.Draw, decimalSeparator));
        rows.push_back(row);
    }
    out += Table(rows);
    out += "\nVraies valeurs des moteurs (les mêmes sur tous les bancs)\n";
    std::vector<std::vector<std::string>> motors = {{"moteur", "R (Ω)", "Ke (mV par tr/min)", "K (mV·s/rad)", "Kt (mN·m/A)"}};
    for (const MotorTruth& truth : MotorTruths())
        motors.push_back({std::string(truth.Name), TruthText(truth.Resistance, 4, decimalSeparator),
                          TruthText(truth.BackEmfPerRpm, 3, decimalSeparator),
                          TruthText(truth.BackEmfPerRadPerS, 2, decimalSeparator),
                          TruthText(truth.TorqueConstant, 1, decimalSeparator)});
    out += Table(motors);
    return out;
}

}  // namespace ardemix
