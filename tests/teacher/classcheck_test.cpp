// The class check on a class as it is handed in: who is blamed for a copy,
// identical files, the class list's names, the status line, and the spread
// of the lab's own series.
#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "catalogue.h"
#include "checkreport.h"
#include "classcheck.h"
#include "classfiles.h"
#include "controls.h"
#include "labprotocol.h"
#include "notebookfile.h"
#include "readout.h"

namespace ardemix {
namespace {

// How a row was taken on the stabilised supply.
MeasurementRow Taken(int motor, int coarse, int fine, int brake, bool locked = false)
{
    MeasurementRow row;
    row.MotorIndex = motor;
    row.SupplyKind = kStabilisedSupply;
    row.VoltageCoarseStep = coarse;
    row.VoltageFineStep = fine;
    row.BrakeCoarseStep = brake;
    row.LockedRotor = locked;
    return row;
}

// A pair's notebook that follows the work sheet: the locked rotor, no load
// at several voltages, the load sweep at 12 V, then the starting threshold
// at the end, each row as bench `bench` shows it.
std::vector<MeasurementRow> WorkSheetRows(std::uint32_t bench, std::string_view sep, int motor = kCrouzetMotor)
{
    std::vector<MeasurementRow> rows;
    for (int coarse = 2; coarse <= 10; coarse += 2)
        rows.push_back(ReplayRow(bench, Taken(motor, coarse, 0, 0, true), true, sep));
    for (int coarse = 10; coarse <= 70; coarse += 10)
        rows.push_back(ReplayRow(bench, Taken(motor, coarse, 0, 0), false, sep));
    for (int brake = 0; brake <= 110; brake += 10)
        rows.push_back(ReplayRow(bench, Taken(motor, kLabVoltageCoarse, kLabVoltageFine, brake), false, sep));
    rows.push_back(ReplayRow(bench, Taken(motor, 2, 3, 0), true, sep));
    rows.push_back(ReplayRow(bench, Taken(motor, 2, 2, 0), false, sep));
    return rows;
}

// A short notebook: no load at 12 V from rest and running, two brake
// settings, the rotor locked.
std::vector<MeasurementRow> ShortRows(std::uint32_t bench, std::string_view sep)
{
    return {ReplayRow(bench, Taken(kCrouzetMotor, 60, 0, 0), true, sep),
            ReplayRow(bench, Taken(kCrouzetMotor, 60, 0, 0), false, sep),
            ReplayRow(bench, Taken(kCrouzetMotor, 60, 0, 20), false, sep),
            ReplayRow(bench, Taken(kCrouzetMotor, 60, 0, 40), false, sep),
            ReplayRow(bench, Taken(kCrouzetMotor, 2, 0, 0, true), true, sep)};
}

struct Handed {
    std::string Name;
    std::string Bytes;
};

ClassReport Check(const std::vector<Handed>& files, std::optional<std::vector<ClassListEntry>> list = std::nullopt)
{
    ClassCheck check;
    for (const Handed& file : files)
        check.add(file.Name, file.Bytes);
    return std::move(check).finish(std::move(list));
}

// The summary's line of `file` in the report's text.
std::string SummaryLine(const std::string& text, const std::string& file)
{
    std::istringstream in(text.substr(text.find("Bilan de la classe")));
    for (std::string line; std::getline(in, line);)
        if (line.substr(2).starts_with(file + " "))
            return line;
    return {};
}

// ---- A copied notebook names its source, however many copies ----

struct CopiesRow {
    std::size_t copies;
    bool namesBefore;  // the copies' names sort before the original's
};

void PrintTo(const CopiesRow& row, std::ostream* os)
{
    *os << row.copies << (row.namesBefore ? " before" : " after");
}

class CopiedNotebooks : public ::testing::TestWithParam<CopiesRow> {};

TEST_P(CopiedNotebooks, EachCopyNamesTheBenchItCameFrom)
{
    constexpr std::uint32_t source = 17;
    const std::vector<MeasurementRow> rows = ShortRows(source, ",");
    std::vector<Handed> files = {{"m-original.csv", NotebookCsv(rows, source, ",")}};
    // Whole-file copies under the copiers' own bench numbers.
    for (std::size_t i = 0; i < GetParam().copies; ++i)
        files.push_back({std::string(GetParam().namesBefore ? "a" : "z") + "-copie-" + std::to_string(10 + i) + ".csv",
                         NotebookCsv(rows, static_cast<std::uint32_t>(100 + i), ",")});
    std::sort(files.begin(), files.end(), [](const Handed& a, const Handed& b) { return a.Name < b.Name; });

    const ClassReport report = Check(files);
    const std::string text = CheckReportText(report);
    ASSERT_EQ(report.Notebooks.size(), files.size());
    for (const CheckedNotebook& notebook : report.Notebooks) {
        const std::string& name = report.Files[notebook.Files.front()].Name;
        SCOPED_TRACE(name);
        EXPECT_EQ(notebook.count(RowVerdict::NoPoint), 0u);
        if (notebook.Read.BenchNumber == source) {
            EXPECT_EQ(notebook.count(RowVerdict::Matches), rows.size());
            EXPECT_TRUE(notebook.clean());
            EXPECT_TRUE(SummaryLine(text, name).ends_with("  conforme")) << SummaryLine(text, name);
        } else {
            EXPECT_GT(notebook.count(RowVerdict::OtherBench), 0u);
            EXPECT_EQ(notebook.Findings.CopiedFrom, std::vector<std::uint32_t>{source});
            EXPECT_TRUE(SummaryLine(text, name).ends_with("copie du banc n° 17")) << SummaryLine(text, name);
        }
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Class, CopiedNotebooks, ::testing::Values(
    CopiesRow{1, true}, CopiesRow{3, true}, CopiesRow{4, true}, CopiesRow{10, true},
    CopiesRow{1, false}, CopiesRow{3, false}, CopiesRow{4, false}, CopiesRow{10, false}));
// clang-format on

// ---- Identical files ----

struct IdenticalRow {
    std::size_t files;
    std::string finding;  // on each of their lines
};

class IdenticalFiles : public ::testing::TestWithParam<IdenticalRow> {};

// Every file is in the summary, each flagged with the same words: the
// report does not guess who copied whom.
TEST_P(IdenticalFiles, EachListedAndFlaggedAlike)
{
    const std::string csv = NotebookCsv(ShortRows(101, ","), 101, ",");
    std::vector<Handed> files = {{"autre.csv", NotebookCsv(ShortRows(202, ","), 202, ",")}};
    for (std::size_t i = 1; i <= GetParam().files; ++i)
        files.push_back({"groupe-" + std::to_string(i) + ".csv", csv});
    const ClassReport report = Check(files);
    const std::string text = CheckReportText(report);
    ASSERT_EQ(report.Notebooks.size(), 2u);
    EXPECT_FALSE(report.flagged(report.Files[0]));
    for (std::size_t i = 1; i < files.size(); ++i) {
        EXPECT_TRUE(report.flagged(report.Files[i]));
        const std::string line = SummaryLine(text, files[i].Name);
        EXPECT_TRUE(line.starts_with("! ")) << line;
        EXPECT_TRUE(line.ends_with("  " + GetParam().finding)) << line;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Class, IdenticalFiles, ::testing::Values(
    IdenticalRow{2, "identiques : groupe-1.csv, groupe-2.csv"},
    IdenticalRow{4, "identiques : groupe-1.csv, groupe-2.csv, groupe-3.csv, groupe-4.csv"},
    IdenticalRow{6, "identiques : groupe-1.csv, groupe-2.csv, groupe-3.csv et 3 autres"}));
// clang-format on

// The same rows saved once with decimal commas and once with points are one
// notebook: identical, not two notebooks on one bench.
TEST(IdenticalFiles, WhateverTheirDecimalMark)
{
    const ClassReport report = Check({{"virgules.csv", NotebookCsv(ShortRows(101, ","), 101, ",")},
                                      {"points.csv", NotebookCsv(ShortRows(101, "."), 101, ".")}});
    ASSERT_EQ(report.Notebooks.size(), 1u);
    EXPECT_EQ(report.Notebooks[0].Files.size(), 2u);
    EXPECT_TRUE(report.Notebooks[0].Findings.SameBench.empty());
    const std::string text = CheckReportText(report);
    EXPECT_TRUE(SummaryLine(text, "points.csv").ends_with("identiques : virgules.csv, points.csv"));
    EXPECT_EQ(text.find("même banc"), std::string::npos);
}

// ---- The class list's names ----

struct NamesRow {
    const char* name;
    std::vector<std::string> students;
    std::string path;
    std::vector<std::size_t> named;  // the students the path is the file of
};

void PrintTo(const NamesRow& row, std::ostream* os) { *os << row.name; }

class ClassListNames : public ::testing::TestWithParam<NamesRow> {};

TEST_P(ClassListNames, MatchWhateverTheirSpelling)
{
    std::vector<ClassListEntry> students;
    for (const std::string& name : GetParam().students)
        students.push_back({name, 1, 0});
    EXPECT_EQ(StudentsNamed(GetParam().path, students), GetParam().named);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Names, ClassListNames, ::testing::Values(
    NamesRow{"UpperCaseAccents",   {"Émile Müller"},           "rendus/ÉMILE MÜLLER.csv",                                     {0}},
    NamesRow{"DecomposedAccents",  {"Émile Müller"},           "rendus/E\xCC\x81mile Mu\xCC\x88ller.csv",                      {0}},
    NamesRow{"Latin1Name",         {"Émile Müller"},           "rendus/\xC9mile_M\xFCller.csv",                               {0}},
    NamesRow{"SurnameFirst",       {"Jean Dupont"},            "Dupont Jean_1001_assignsubmission_file_/releve.csv",          {0}},
    NamesRow{"Apostrophe",         {"Awa N'Diaye"},            "awa-ndiaye.csv",                                              {0}},
    NamesRow{"CurlyApostrophe",    {"Awa N\xE2\x80\x99" "Diaye"}, "NDIAYE Awa.csv",                                           {0}},
    NamesRow{"PairFile",           {"Dupont", "Martin", "Roux"}, "groupe-dupont-martin.csv",                                 {0, 1}},
    NamesRow{"LongerNameWins",     {"Martin", "Jean Martin"},  "jean-martin.csv",                                             {1}},
    NamesRow{"WholeWordsOnly",     {"Jean Dupont"},            "dupond-jean.csv",                                             {}},
    NamesRow{"EveryWordNeeded",    {"Jean Dupont"},            "jean.csv",                                                    {}}),
    [](const ::testing::TestParamInfo<NamesRow>& info) { return std::string(info.param.name); });
// clang-format on

// A pair's file counts for each of its names; nobody is said to have
// handed nothing in.
TEST(ClassListNames, PairFileForEachName)
{
    const std::vector<ClassListEntry> list = *ReadClassList("nom;banc\nDupont;101\nMartin;101\nÉmile Müller;202\n");
    const ClassReport report = Check({{"groupe-dupont-martin.csv", NotebookCsv(ShortRows(101, ","), 101, ",")},
                                      {"EMILE MULLER.csv", NotebookCsv(ShortRows(202, ","), 202, ",")}},
                                     list);
    ASSERT_EQ(report.ClassList.size(), 3u);
    for (const ClassListLine& line : report.ClassList)
        EXPECT_EQ(line.Result, ClassListLine::Verdict::GivenBench) << list[line.Student.value_or(0)].Name;
    EXPECT_FALSE(report.flagged());
}

// ---- The status line ----

struct StatusRow {
    const char* name;
    std::vector<Handed> (*files)();
    std::size_t problems;
    std::string status;
};

void PrintTo(const StatusRow& row, std::ostream* os) { *os << row.name; }

class StatusLine : public ::testing::TestWithParam<StatusRow> {};

TEST_P(StatusLine, SaysWhatWasFound)
{
    EXPECT_EQ(CheckStatusLine(Check(GetParam().files()), GetParam().problems), GetParam().status);
}

std::vector<Handed> Honest()
{
    return {{"a.csv", NotebookCsv(WorkSheetRows(101, ","), 101, ",")},
            {"b.csv", NotebookCsv(WorkSheetRows(202, ","), 202, ",")}};
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Class, StatusLine, ::testing::Values(
    StatusRow{"Honest", Honest, 0, "2 fichiers contrôlés : chaque ligne est un point de son propre banc."},
    // Every row conforme, yet two files are one and a notebook lacks series.
    StatusRow{"IdenticalAndIncomplete", [] {
                  std::vector<Handed> files = Honest();
                  files.push_back({"c.csv", files[0].Bytes});
                  files.push_back({"d.csv", NotebookCsv({ShortRows(303, ",")[0]}, 303, ",")});
                  return files;
              }, 0,
              "4 fichiers contrôlés : chaque ligne est un point de son propre banc ; 2 fichiers identiques, "
              "1 relevé incomplet (voir le rapport)."},
    // The whole of a's rows under another bench number.
    StatusRow{"Copied", [] {
                  return std::vector<Handed>{{"a.csv", NotebookCsv(ShortRows(101, ","), 101, ",")},
                                             {"b.csv", NotebookCsv(ShortRows(202, ","), 202, ",")},
                                             {"c.csv", NotebookCsv(ShortRows(101, ","), 303, ",")}};
              }, 0,
              "3 fichiers contrôlés : 5 lignes copiées ; 1 relevé copié (voir le rapport)."},
    StatusRow{"SomeNotRead", Honest, 1,
              "Des fichiers n'ont pas pu être lus comme des relevés (voir ci-dessous) ; 2 fichiers contrôlés : "
              "chaque ligne est un point de son propre banc."},
    StatusRow{"NoneRead", [] { return std::vector<Handed>{{"x.csv", "pas un relevé"}}; }, 1,
              "Aucun des fichiers n'a pu être lu comme un relevé (voir ci-dessous)."}),
    [](const ::testing::TestParamInfo<StatusRow>& info) { return std::string(info.param.name); });
// clang-format on

// ---- The spread: the lab's own series ----

// Notebooks that end with the threshold rows still give every constant, Ke
// included, from the 12 V load sweep and the locked rotor, in whatever order
// their rows come.
TEST(ClassSpread, TheLabsSeriesWhateverTheRowsOrder)
{
    std::vector<Handed> inOrder, shuffled;
    std::mt19937 shuffle(7);
    for (const std::uint32_t bench : {101u, 202u, 303u}) {
        std::vector<MeasurementRow> rows = WorkSheetRows(bench, ",");
        inOrder.push_back({"groupe" + std::to_string(bench) + ".csv", NotebookCsv(rows, bench, ",")});
        std::shuffle(rows.begin(), rows.end(), shuffle);
        shuffled.push_back({inOrder.back().Name, NotebookCsv(rows, bench, ",")});
    }
    const ClassReport report = Check(inOrder);
    ASSERT_EQ(report.Spreads.size(), 1u);
    const SeriesSpread& spread = report.Spreads[0];
    EXPECT_EQ(spread.Series, (SeriesKey{kCrouzetMotor, kStabilisedSupply, kLabVoltageHundredths, false}));
    ASSERT_EQ(spread.Constants.size(), DerivedConstantDefinitions().size() + 1);
    EXPECT_EQ(spread.Constants.back().Label, kBackEmfConstant.Label);
    for (const ClassSpread& constant : spread.Constants)
        EXPECT_EQ(constant.Values.size(), 3u) << constant.Label;
    // Ke as the work sheet computes it, about the Crouzet's own (3.369 mV per rpm).
    for (double ke : spread.Constants.back().Values)
        EXPECT_NEAR(ke, 3.369, 3.369 * 0.05);

    const ClassReport again = Check(shuffled);
    ASSERT_EQ(again.Spreads.size(), 1u);
    EXPECT_EQ(again.Spreads[0].Series, spread.Series);
    // The same values, but for the last bits of sums taken in another order.
    for (std::size_t c = 0; c < spread.Constants.size(); ++c) {
        ASSERT_EQ(again.Spreads[0].Constants[c].Values.size(), spread.Constants[c].Values.size());
        for (std::size_t v = 0; v < spread.Constants[c].Values.size(); ++v)
            EXPECT_NEAR(again.Spreads[0].Constants[c].Values[v], spread.Constants[c].Values[v],
                        std::abs(spread.Constants[c].Values[v]) * 1e-12)
                << spread.Constants[c].Label;
    }
}


// A file of more rows than a notebook holds is not read past them: named
// with the reason, the rest of the class checked.
TEST(ClassCheckBounds, TooManyRowsNotRead)
{
    const std::vector<MeasurementRow> rows = ShortRows(101, ",");
    std::vector<MeasurementRow> many;
    while (many.size() <= kMaxNotebookRows)
        many.push_back(rows[many.size() % rows.size()]);
    const ClassReport report = Check({{"long.csv", NotebookCsv(many, 101, ",")}, {"b.csv", NotebookCsv(rows, 202, ",")}});
    ASSERT_EQ(report.Files.size(), 2u);
    ASSERT_TRUE(report.Files[0].Unread);
    EXPECT_EQ(report.Files[0].Unread->Message, "plus de 10 000 lignes : trop long pour être un relevé du carnet");
    EXPECT_EQ(report.Files[0].Unread->Line, static_cast<int>(kMaxNotebookRows) + 3);
    EXPECT_TRUE(report.Files[1].Notebook);
}

// A front end hears how far the check has gone: once per notebook, in
// order, identical files counted once; the report is the same as without.
TEST(ClassCheckProgress, OncePerNotebookInOrder)
{
    const std::string a = NotebookCsv(ShortRows(101, ","), 101, ",");
    const std::vector<Handed> files = {{"a.csv", a}, {"b.csv", NotebookCsv(ShortRows(202, "."), 202, ".")}, {"c.csv", a}};
    ClassCheck check;
    for (const Handed& file : files)
        check.add(file.Name, file.Bytes);
    std::vector<std::pair<std::size_t, std::size_t>> heard;
    const ClassReport report = std::move(check).finish(std::nullopt, [&](std::size_t checked, std::size_t notebooks) {
        heard.emplace_back(checked, notebooks);
    });
    EXPECT_EQ(heard, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 2}, {2, 2}}));
    EXPECT_EQ(CheckReportText(report), CheckReportText(Check(files)));
}

// ---- Each student's own answer key ----

// On an honest notebook that follows the work sheet, what the student finds
// is what the key on their own bench says, and the key differs from bench
// to bench.
TEST(OwnAnswerKey, WhatTheStudentShouldFindOnTheirBench)
{
    const ClassReport report = Check({{"a.csv", NotebookCsv(WorkSheetRows(101, ","), 101, ",")},
                                      {"b.csv", NotebookCsv(WorkSheetRows(202, ","), 202, ",")}});
    ASSERT_EQ(report.Notebooks.size(), 2u);
    std::vector<double> resistances;
    for (const CheckedNotebook& notebook : report.Notebooks) {
        ASSERT_TRUE(notebook.OwnKey);
        const OwnAnswerKey& key = *notebook.OwnKey;
        const ConstantsCheck& mine = notebook.Constants;
        const auto student = [&](std::optional<double> MotorConstants::*value) {
            for (std::size_t c = 0; c < DerivedConstantDefinitions().size(); ++c)
                if (DerivedConstantDefinitions()[c].Value == value)
                    return mine.Constants[c].StudentValue.value_or(0);
            return 0.0;
        };
        // The same rows as the key's sweep: the same constants.
        EXPECT_DOUBLE_EQ(*key.TorqueConstant, student(&MotorConstants::TorqueConstant));
        EXPECT_DOUBLE_EQ(*key.NoLoadSpeed, student(&MotorConstants::NoLoadSpeed));
        EXPECT_DOUBLE_EQ(*key.NoLoadCurrent, student(&MotorConstants::NoLoadCurrent));
        // R as the mean of U / I against the notebook's sum of U over sum of I, and Ke with each.
        EXPECT_NEAR(*key.Resistance, student(&MotorConstants::ArmatureResistance), 0.005);
        EXPECT_NEAR(*key.BackEmf, *mine.BackEmf.StudentValue, *key.BackEmf * 0.005);
        resistances.push_back(*key.Resistance);

        // The threshold: the voltmeter's reading at the first 0.01 V step at which the motor starts from rest.
        std::optional<std::string> start;
        for (int h = 0; h <= 300 && !start; ++h) {
            const MeasurementRow row =
                ReplayRow(notebook.Read.BenchNumber, Taken(kCrouzetMotor, h / 20, h % 20, 0), true, ",");
            if (row.Speed > 0)
                start = FormatReading(static_cast<Real>(row.Voltage), 2, ",");
        }
        EXPECT_EQ(key.StartVoltage, start);

        // In the report, beside the student's own figures.
        const std::string text = CheckReportText(report);
        const std::string name = report.Files[notebook.Files.front()].Name;
        EXPECT_NE(text.find(name + " — corrigé de son banc (n° " + std::to_string(notebook.Read.BenchNumber) + ")"),
                  std::string::npos);
        const std::size_t table = text.find(name + " — corrigé de son banc");
        const std::size_t line = text.find("  Tension de démarrage Ud ", table);
        ASSERT_NE(line, std::string::npos);
        EXPECT_TRUE(text.substr(line, text.find('\n', line) - line).ends_with("  " + *start + " V")) << text.substr(table);
    }
    EXPECT_NE(resistances[0], resistances[1]);
}

// ---- The benches revealed ----

// The cells of a line of the text report (columns two spaces or more apart).
std::vector<std::string> Cells(const std::string& line)
{
    std::vector<std::string> cells;
    for (std::size_t at = line.find_first_not_of(' '); at != std::string::npos;) {
        const std::size_t end = line.find("  ", at);
        cells.push_back(line.substr(at, end - at));
        at = end == std::string::npos ? end : line.find_first_not_of(' ', end);
    }
    return cells;
}

TEST(RevealedBenches, EachBenchOnceWithItsModelsErrorsAndTruth)
{
    const ClassReport report = Check({{"a.csv", NotebookCsv(ShortRows(101, ","), 101, ",")},
                                      {"b.csv", NotebookCsv(ShortRows(202, ","), 202, ",")},
                                      {"c.csv", NotebookCsv({ShortRows(101, ",")[0]}, 101, ",")}});
    ASSERT_EQ(report.Benches.size(), 2u);
    for (const ClassBench& bench : report.Benches) {
        SCOPED_TRACE(bench.Errors.Bench);
        EXPECT_EQ(bench.Motor, kCrouzetMotor);
        // The errors the bench starts with, as the model draws them: ammeter, tachometer, voltmeter, torque meter.
        TBenchState state{};
        InitBench(state, SeededErrorDraw(bench.Errors.Bench), ",");
        const Real errors[] = {state.AmmeterError, state.TachometerError, state.VoltmeterError, state.TorqueError};
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(static_cast<Real>(bench.Errors.Instruments[i].Draw) / 5000, errors[i]) << i;
        // The voltmeter shows the set voltage times (1 + its error): 0.2 V, the motor at rest.
        const MeasurementRow atRest = ReplayRow(bench.Errors.Bench, Taken(kCrouzetMotor, 1, 0, 0), true, ",");
        EXPECT_EQ(FormatReading(static_cast<Real>(atRest.Voltage), 2, ","),
                  FormatReading(static_cast<Real>(0.2L) * (state.VoltmeterError + 1), 2, ","));
    }
    // Only when asked: nothing of it otherwise.
    EXPECT_EQ(CheckReportText(report).find("Bancs dévoilés"), std::string::npos);
    EXPECT_EQ(CheckReportHtml(report).find("Bancs dévoilés"), std::string::npos);
    const std::string revealed = CheckReportText(report, {.ListName = {}, .RevealBenches = true});
    const std::size_t at = revealed.find("Bancs dévoilés");
    ASSERT_NE(at, std::string::npos);
    const std::size_t line = revealed.find("\n  101 ", at) + 1;
    std::vector<std::string> expected = {"101", "a.csv, c.csv", std::string(MotorName(kCrouzetMotor)), "0,5195", "3,369",
                                         "33,7"};
    for (const RevealedInstrument& instrument : report.Benches[0].Errors.Instruments)
        expected.push_back(ErrorPercentText(instrument.Draw, ","));
    EXPECT_EQ(Cells(revealed.substr(line, revealed.find('\n', line) - line)), expected) << revealed.substr(at);
    EXPECT_NE(CheckReportHtml(report, {.ListName = {}, .RevealBenches = true}).find("<h2>Bancs dévoilés"), std::string::npos);
}

}  // namespace
}  // namespace ardemix
