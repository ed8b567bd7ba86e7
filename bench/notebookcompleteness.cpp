/*
 * Judges a set of rows against the assignment: which of the three series are absent, and which
 * rows are repeated too often. ProgressOf applies both rules to rows in memory by giving them the
 * cells the CSV would write, and the resulting NotebookProgress is what ProgressChecklist and
 * ProgressSummary turn into French text. The functions keep no state and look at settings and
 * cells only, without judging whether a reading is right.
 */
#include "notebookcompleteness.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include "controls.h"
#include "measurementtable.h"
#include "notebookfile.h"

namespace ardemix {

namespace {

// A motor turned by a supply that gives it a voltage.
bool Powered(const MeasurementRow& row)
{
    // An open battery contact or a stabilised supply set to 0 gives the motor nothing, so such a
    // row counts for no series. The test uses the voltage set, not the one measured.
    return row.MotorIndex != 0 && row.SupplyKind != kNoSupply && !(row.SupplyKind == kBattery && row.ContactOpen)
           && row.SetVoltage > 0;
}

}  // namespace

std::string_view AssignmentSeriesName(AssignmentSeries series)
{
    switch (series) {
    case AssignmentSeries::LockedRotor: return "rotor bloqué";
    case AssignmentSeries::NoLoad: return "marche à vide";
    case AssignmentSeries::BrakeSweep: return "balayage du frein";
    }
    // Reached only by a value outside the three enumerators.
    return "";
}

std::vector<AssignmentSeries> MissingSeries(const std::vector<MeasurementRow>& rows)
{
    bool locked = false;
    bool noLoad = false;
    // Distinct pairs of coarse and fine positions, so noting one position twice adds nothing: (10,
    // 0) twice is one position, (10, 0) and (10, 5) are two.
    std::set<std::pair<int, int>> brakes;
    for (const MeasurementRow& row : rows) {
        if (!Powered(row))
            continue;
        // A powered row serves one series at most. The locked rotor is tested first, so a locked
        // row counts neither as no load nor as a brake position, wherever the brake stands.
        if (row.LockedRotor) {
            locked = true;
        } else if (row.BrakeCoarseStep == 0 && row.BrakeFineStep == 0) {
            noLoad = true;
        } else {
            brakes.insert({row.BrakeCoarseStep, row.BrakeFineStep});
        }
    }
    std::vector<AssignmentSeries> missing;
    if (!locked)
        missing.push_back(AssignmentSeries::LockedRotor);
    if (!noLoad)
        missing.push_back(AssignmentSeries::NoLoad);
    // Brake 0 went to the no-load series and is not in the set: a no-load row plus one row at (10,
    // 0) still leaves the sweep missing.
    if (brakes.size() < 2)
        missing.push_back(AssignmentSeries::BrakeSweep);
    return missing;
}

std::vector<RepeatedRow> RepeatedRows(const NotebookRead& file)
{
    // Each distinct row once, by its cells; the first line keeps the order.
    std::unordered_map<std::string, std::size_t> index;
    std::vector<RepeatedRow> all;
    for (const NotebookRowRead& read : file.Rows) {
        // The separator after each cell keeps the boundaries in the key; without it "1", "23" and
        // "12", "3" would join into the same text.
        std::string key;
        for (const std::string& cell : read.Cells)
            key += cell + '\x1F';
        // all.size() is the index the entry will have if the key is new; for a known key
        // try_emplace keeps the earlier index. A new entry starts at 0 because the line below
        // counts this occurrence too.
        const auto [it, added] = index.try_emplace(std::move(key), all.size());
        if (added)
            all.push_back({read.Line, 0});
        ++all[it->second].Count;
    }
    std::vector<RepeatedRow> repeated;
    // Strictly more than the limit of 3: a row held three times passes, one held four times is
    // listed.
    std::copy_if(all.begin(), all.end(), std::back_inserter(repeated),
                 [](const RepeatedRow& row) { return row.Count > kRepeatedRowLimit; });
    return repeated;
}

NotebookProgress ProgressOf(const std::vector<MeasurementRow>& rows)
{
    NotebookProgress progress;
    progress.Missing = MissingSeries(rows);
    // The cells compare the same with either separator: the full stop will do.
    NotebookRead file;
    file.Rows.reserve(rows.size());
    // Line numbers are made up, from 1, as the rows have no file yet; only the number of repeated
    // rows is kept.
    int line = 0;
    for (const MeasurementRow& row : rows)
        file.Rows.push_back({++line, row, NotebookCsvCells(row, ".")});
    progress.RepeatedRows = RepeatedRows(file).size();
    return progress;
}

std::vector<ProgressLine> ProgressChecklist(const NotebookProgress& progress)
{
    struct Asked {
        AssignmentSeries Series;
        const char* Item;
        const char* ToDo;
    };
    static const Asked asked[] = {
        {AssignmentSeries::LockedRotor, "Rotor bloqué", "une mesure en «\u00a0Couple bloqué\u00a0», moteur alimenté"},
        {AssignmentSeries::NoLoad, "Marche à vide", "une mesure en «\u00a0Couple frein\u00a0», frein à 0, moteur alimenté"},
        {AssignmentSeries::BrakeSweep, "Balayage du frein", "des mesures moteur alimenté à deux crans de frein au moins"},
    };
    std::vector<ProgressLine> lines;
    for (const Asked& a : asked) {
        // Done is read from Missing alone, so the checklist cannot disagree with the summary built
        // on the same progress.
        const bool done =
            std::find(progress.Missing.begin(), progress.Missing.end(), a.Series) == progress.Missing.end();
        lines.push_back({a.Item, done, std::string(a.Item) + (done ? " : fait" : " : à faire, " + std::string(a.ToDo))});
    }
    const std::size_t repeated = progress.RepeatedRows;
    // Agrees with the count: one row gives "une ligne notée plus de 3 fois, à supprimer", two give
    // "2 lignes notées plus de 3 fois, à supprimer".
    const std::string more = " notée" + std::string(repeated > 1 ? "s" : "") + " plus de "
                             + std::to_string(kRepeatedRowLimit) + " fois, à supprimer";
    lines.push_back({"Lignes répétées", repeated == 0,
                     repeated == 0   ? "Lignes répétées : aucune"
                     : repeated == 1 ? "Lignes répétées : une ligne" + more
                                     : "Lignes répétées : " + std::to_string(repeated) + " lignes" + more});
    return lines;
}

std::string ProgressSummary(const NotebookProgress& progress)
{
    if (progress.Complete())
        return "Complet pour le contrôle du professeur.";
    // Up to two faults, joined by " ; ", the series inside the first by commas. With two series
    // missing and a repeated row: "il manque marche à vide, balayage du frein ; des lignes sont
    // répétées".
    std::vector<std::string> faults;
    if (!progress.Missing.empty()) {
        std::string missing = "il manque ";
        for (std::size_t i = 0; i < progress.Missing.size(); ++i)
            missing += (i == 0 ? "" : ", ") + std::string(AssignmentSeriesName(progress.Missing[i]));
        faults.push_back(missing);
    }
    if (progress.RepeatedRows > 0)
        faults.emplace_back("des lignes sont répétées");
    std::string text = "Incomplet pour le contrôle du professeur : ";
    for (std::size_t i = 0; i < faults.size(); ++i)
        text += (i == 0 ? "" : " ; ") + faults[i];
    return text + ".";
}

}  // namespace ardemix
