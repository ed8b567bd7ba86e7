#include "report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <stdexcept>

#include "controls.h"
#include "htmlescape.h"
#include "measurementtable.h"
#include "catalogue.h"
#include "seriesplots.h"
#include "settings.h"
#include "solver.h"

namespace ardemix {

namespace {

// Coordinates in the drawing: C locale, three decimals are plenty.
std::string Coord(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

// One curve against torque, drawn with the shared axis and fit rules.
std::string PlotSvg(const PlotSeries& plot, std::string_view sep)
{
    constexpr double W = 420, H = 280, left = 60, right = 15, top = 30, bottom = 45;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    bool first = true;
    for (auto [x, y] : plot.Points) {
        xmin = first ? x : std::min(xmin, x);
        xmax = first ? x : std::max(xmax, x);
        ymin = first ? y : std::min(ymin, y);
        ymax = first ? y : std::max(ymax, y);
        first = false;
    }
    const AxisRange ax = NiceAxis(std::min(0.0, xmin), xmax);
    const AxisRange ay = NiceAxis(std::min(0.0, ymin), ymax);
    const auto px = [&](double x) { return left + (x - ax.Min) / (ax.Max - ax.Min) * (W - left - right); };
    const auto py = [&](double y) { return H - bottom - (y - ay.Min) / (ay.Max - ay.Min) * (H - top - bottom); };

    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"420\" height=\"280\" viewBox=\"0 0 420 280\" "
                      "role=\"img\" aria-label=\""
                      + HtmlEscape(plot.Title) + " en fonction du couple\">\n";
    svg += "<rect x=\"0\" y=\"0\" width=\"" + Coord(W) + "\" height=\"" + Coord(H) + "\" fill=\"#ffffff\"/>\n";
    svg += "<text x=\"" + Coord(W / 2) + "\" y=\"18\" text-anchor=\"middle\" font-size=\"14\" font-weight=\"bold\">"
           + HtmlEscape(plot.Title) + " (" + HtmlEscape(plot.Unit) + ")</text>\n";
    for (double x : AxisTicks(ax)) {
        svg += "<line x1=\"" + Coord(px(x)) + "\" y1=\"" + Coord(top) + "\" x2=\"" + Coord(px(x)) + "\" y2=\""
               + Coord(H - bottom) + "\" stroke=\"#dddddd\"/>\n";
        svg += "<text x=\"" + Coord(px(x)) + "\" y=\"" + Coord(H - bottom + 15)
               + "\" text-anchor=\"middle\" font-size=\"11\">" + HtmlEscape(AxisLabel(x, ax, sep)) + "</text>\n";
    }
    for (double y : AxisTicks(ay)) {
        svg += "<line x1=\"" + Coord(left) + "\" y1=\"" + Coord(py(y)) + "\" x2=\"" + Coord(W - right) + "\" y2=\""
               + Coord(py(y)) + "\" stroke=\"#dddddd\"/>\n";
        svg += "<text x=\"" + Coord(left - 5) + "\" y=\"" + Coord(py(y) + 4)
               + "\" text-anchor=\"end\" font-size=\"11\">" + HtmlEscape(AxisLabel(y, ay, sep)) + "</text>\n";
    }
    svg += "<text x=\"" + Coord((left + W - right) / 2) + "\" y=\"" + Coord(H - 8)
           + "\" text-anchor=\"middle\" font-size=\"12\">"
           + HtmlEscape(Column(MeasurementField::Torque).QuantityHeader()) + "</text>\n";
    if (plot.Fit) {
        const double y0 = plot.Fit->intercept + plot.Fit->slope * ax.Min;
        const double y1 = plot.Fit->intercept + plot.Fit->slope * ax.Max;
        svg += "<line x1=\"" + Coord(px(ax.Min)) + "\" y1=\"" + Coord(py(y0)) + "\" x2=\"" + Coord(px(ax.Max))
               + "\" y2=\"" + Coord(py(y1)) + "\" stroke=\"#c0392b\" stroke-dasharray=\"6 4\"/>\n";
    }
    if (!plot.Points.empty()) {
        svg += "<polyline fill=\"none\" stroke=\"#1f4e79\" stroke-width=\"1.5\" points=\"";
        for (auto [x, y] : plot.Points)
            svg += Coord(px(x)) + "," + Coord(py(y)) + " ";
        svg += "\"/>\n";
        for (auto [x, y] : plot.Points)
            svg += "<circle cx=\"" + Coord(px(x)) + "\" cy=\"" + Coord(py(y)) + "\" r=\"2.5\" fill=\"#1f4e79\"/>\n";
    }
    svg += "</svg>\n";
    return svg;
}

// The series the assignment sheet has the students measure, as slider
// positions of the stabilised supply (coarse 0.2 V, fine 0.01 V a step).
struct SliderVoltage {
    int coarse;
    int fine;
};
// Locked rotor: steps of 0.4 V up to 2.0 V, no further (the current is
// limited by the armature resistance alone).
constexpr SliderVoltage kLockedRotorVoltages[] = {{2, 0}, {4, 0}, {6, 0}, {8, 0}, {10, 0}};
// No load: 2, 4, ... 14 V and the top of the supply, 15.30 V.
constexpr SliderVoltage kTwelveVolts = {60, 0};
constexpr SliderVoltage kNoLoadVoltages[] = {{10, 0}, {20, 0},      {30, 0}, {40, 0},
                                             {50, 0}, kTwelveVolts, {70, 0}, {kCoarseVoltageMax, kFineVoltageMax}};
// The starting thresholds are taken without brake and with the coarse brake at 5 units.
constexpr int kThresholdBrakes[] = {0, 5};

bool Turning(const TBenchState& s) { return s.SpeedCounter - 1 > 0; }

// A fresh bench with the motor mounted on the stabilised supply at 0 V,
// brake released, motor at rest: where each series of the sheet starts.
BenchSettings StabilisedAtRest(int motor)
{
    BenchSettings settings;
    settings.Motor = motor;
    settings.Supply = kStabilisedSupply;
    settings.Start = StartFrom::Rest;
    return settings;
}

std::vector<MeasurementRow> LockedRotorRows(TBenchState s, int motor, std::string_view sep)
{
    BenchSettings settings = StabilisedAtRest(motor);
    ApplySettings(s, settings);
    // Chosen at 0 V, as the selector allows only with the instruments at zero.
    settings.LockedRotor = true;
    settings.Start = StartFrom::AsItIs;
    std::vector<MeasurementRow> rows;
    for (const SliderVoltage v : kLockedRotorVoltages) {
        settings.VoltageCoarse = v.coarse;
        settings.VoltageFine = v.fine;
        ApplySettings(s, settings);
        rows.push_back(NoteMeasurement(s, SolveOperatingPoint(s, sep), sep));
    }
    return rows;
}

std::vector<MeasurementRow> NoLoadRows(TBenchState s, int motor, std::string_view sep)
{
    BenchSettings settings = StabilisedAtRest(motor);
    ApplySettings(s, settings);
    settings.Start = StartFrom::AsItIs;
    std::vector<MeasurementRow> rows;
    for (const SliderVoltage v : kNoLoadVoltages) {
        settings.VoltageCoarse = v.coarse;
        settings.VoltageFine = v.fine;
        ApplySettings(s, settings);
        // The sheet's step of the fine slider back and forth: the reading is
        // the running point, not the one just after the start.
        rows.push_back(NoteMeasurement(s, SolveRunningPoint(s, sep), sep));
    }
    return rows;
}

// Both starting thresholds, as the bench's voltmeter shows them.
struct Thresholds {
    std::optional<std::string> start;         // first reading at which the motor turns, voltage rising from rest
    std::optional<std::string> stillTurning;  // last reading at which it still turns, voltage falling
};

// Sets both voltage sliders for `hundredths` of a volt, the coarse one as
// high as it goes.
void StoreVoltageHundredths(TBenchState& s, int hundredths)
{
    const int coarse = std::min(hundredths / 20, kCoarseVoltageMax);
    StoreVoltageCoarse(s, coarse);
    StoreVoltageFine(s, hundredths - coarse * 20);
}

// The sheet's procedure: from rest, the voltage up by 0.01 V until the
// motor starts, then down by 0.01 V until it stops. The errors change only
// what the voltmeter shows, never where the motor starts or stops.
Thresholds StartingThresholds(TBenchState s, int motor, int brake, std::string_view sep)
{
    BenchSettings settings = StabilisedAtRest(motor);
    settings.BrakeCoarse = brake;
    ApplySettings(s, settings);
    constexpr int kTop = kCoarseVoltageMax * 20 + kFineVoltageMax;
    Thresholds t;
    int h = 0;
    for (; h <= kTop; ++h) {
        StoreVoltageHundredths(s, h);
        const TReadout r = SolveOperatingPoint(s, sep);
        if (Turning(s)) {
            t.start = r.VoltmeterText;
            break;
        }
    }
    if (!t.start)
        return t;
    t.stillTurning = t.start;
    while (--h >= 0) {
        StoreVoltageHundredths(s, h);
        const TReadout r = SolveOperatingPoint(s, sep);
        if (!Turning(s))
            break;
        t.stillTurning = r.VoltmeterText;
    }
    return t;
}

const ConstantDefinition& Definition(std::optional<double> MotorConstants::*value)
{
    for (const ConstantDefinition& constant : DerivedConstantDefinitions())
        if (constant.Value == value)
            return constant;
    throw std::logic_error("no derived constant for that value");
}

std::string MeasurementTableHtml(const std::vector<MeasurementRow>& rows, std::string_view sep)
{
    std::string h = "<table>\n<tr>";
    for (const std::string& header : MeasurementHeaders())
        h += "<th>" + HtmlEscape(header) + "</th>";
    h += "</tr>\n";
    for (const MeasurementRow& row : rows) {
        h += "<tr>";
        for (const std::string& cell : MeasurementCells(row, sep))
            h += "<td>" + HtmlEscape(cell) + "</td>";
        h += "</tr>\n";
    }
    return h + "</table>\n";
}

// A table of constants: each a label and its text ("—" when the rows do not give it).
std::string ConstantsTableHtml(const std::vector<ConstantLine>& lines)
{
    std::string h = "<table>\n<tr><th>Grandeur</th><th>Valeur</th></tr>\n";
    for (const ConstantLine& line : lines)
        h += "<tr><td>" + HtmlEscape(line.Label) + "</td><td>" + HtmlEscape(line.Text) + "</td></tr>\n";
    return h + "</table>\n";
}

std::string QuantityText(std::optional<double> value, int decimals, std::string_view unit, std::string_view sep)
{
    if (!value || !std::isfinite(*value))
        return "—";
    return FormatReading(static_cast<Real>(*value), decimals, sep) + " " + std::string(unit);
}

// Locked rotor: R from U / I at each step; Kt and I0(0) from C = Kt (I - I0(0))
// over the steps where the torque is no longer zero.
MotorConstants LockedRotorConstants(const std::vector<MeasurementRow>& rows)
{
    MotorConstants c;
    double sum = 0;
    int count = 0;
    std::vector<std::pair<double, double>> torque;
    for (const MeasurementRow& row : rows) {
        if (row.Current > 0) {
            sum += row.Voltage / row.Current;
            ++count;
        }
        if (row.Torque > 0)
            torque.emplace_back(row.Current, row.Torque);
    }
    if (count > 0)
        c.ArmatureResistance = sum / count;
    if (const auto fit = FitLine(torque); fit && fit->slope > 0) {
        c.TorqueConstant = fit->slope;
        c.NoLoadCurrent = -fit->intercept / fit->slope;
    }
    return c;
}

std::vector<MeasurementRow> BrakeSweepRows(const ReportSettings& cfg, TBenchState& s, std::string_view sep)
{
    // Set the bench up as the window would, then start the motor.
    BenchSettings settings;
    settings.Motor = cfg.motor;
    if (cfg.supplyKind == kBattery) {
        settings.Supply = kBattery;
        settings.ContactOpen = false;
    } else {
        settings.Supply = kStabilisedSupply;
        settings.VoltageCoarse = cfg.coarse;
        settings.VoltageFine = cfg.fine;
    }
    std::vector<MeasurementRow> rows;
    for (int p = cfg.brakeFrom; p <= cfg.brakeTo; p += cfg.brakeStep) {
        settings.BrakeCoarse = p;
        ApplySettings(s, settings);
        rows.push_back(NoteMeasurement(s, SolveRunningPoint(s, sep), sep));
    }
    // The locked rotor at the same supply: the starting current the sweep's
    // line leads to, and a resistance for its constants.
    settings.BrakeCoarse = 0;
    settings.LockedRotor = true;
    ApplySettings(s, settings);
    rows.push_back(NoteMeasurement(s, SolveOperatingPoint(s, sep), sep));
    return rows;
}

}  // namespace

SeriesConstants AnswerKeyConstants(const std::vector<MeasurementRow>& rows)
{
    // The series the notebook shows by default for the same rows.
    const std::optional<SeriesKey> series = DefaultSeries(rows);
    return series ? DeriveSeriesConstants(rows, *series) : SeriesConstants{};
}

std::string AnswerKeyHtml(const ReportSettings& cfg, TBenchState s, std::string_view sep)
{
    const TBenchState fresh = s;

    const std::vector<MeasurementRow> rows = BrakeSweepRows(cfg, s, sep);
    const Real supplyVolts = s.SupplyVoltage;
    const SeriesConstants sweepConstants = AnswerKeyConstants(rows);
    const MotorConstants& k = sweepConstants.Values;

    const std::vector<MeasurementRow> lockedRows = LockedRotorRows(fresh, cfg.motor, sep);
    const MotorConstants lockedK = LockedRotorConstants(lockedRows);
    const std::vector<MeasurementRow> noLoadRows = NoLoadRows(fresh, cfg.motor, sep);

    const std::string motor = "Moteur " + std::string(MotorName(cfg.motor));
    const std::string supply = (cfg.supplyKind == kBattery ? "Batterie " : "Alimentation stabilisée à ")
                               + FormatReading(supplyVolts, 2, sep)
                               + (cfg.supplyKind == kBattery ? " V, contact fermé" : " V");

    std::string h;
    h += "<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"utf-8\">\n<title>Corrigé : " + HtmlEscape(motor)
         + "</title>\n<style>\n"
           "body{font-family:sans-serif;margin:2em;color:#222}\n"
           "table{border-collapse:collapse;margin:1em 0}\n"
           "th,td{border:1px solid #999;padding:2px 8px;text-align:right}\n"
           "th{background:#b3d8ea}\n"
           "figure{display:inline-block;margin:0.5em}\n"
           "svg{font-family:sans-serif}\n"
           "@media print{figure{break-inside:avoid}}\n"
           "</style>\n</head>\n<body>\n";
    h += "<h1>Corrigé : " + HtmlEscape(motor) + "</h1>\n";
    h += "<p>" + HtmlEscape(cfg.benchLabel)
         + ". Chaque série est relevée comme le demande le travail à faire, "
           "moteur d'abord à l'arrêt.</p>\n";

    // Locked rotor.
    h += "<section id=\"rotor-bloque\">\n<h2>Essai rotor bloqué</h2>\n<p>Alimentation stabilisée, « "
         + HtmlEscape(ModeName(true)) + " », tension montée par paliers de 0" + HtmlEscape(sep) + "4 V jusqu'à 2"
         + HtmlEscape(sep) + "0 V.</p>\n";
    h += ConstantsTableHtml({
        {std::string(Definition(&MotorConstants::ArmatureResistance).Label) + " (moyenne de U / I)",
         ConstantText(Definition(&MotorConstants::ArmatureResistance), lockedK, sep)},
        {std::string(Definition(&MotorConstants::TorqueConstant).Label) + " Kt (pente de C(I), couple non nul)",
         ConstantText(Definition(&MotorConstants::TorqueConstant), lockedK, sep)},
        {std::string(Definition(&MotorConstants::NoLoadCurrent).Label)
             + " à l'arrêt I0(0) (C(I) coupe l'axe des courants)",
         ConstantText(Definition(&MotorConstants::NoLoadCurrent), lockedK, sep)},
    });
    h += MeasurementTableHtml(lockedRows, sep) + "</section>\n";

    // No load: Ke from the slope of N(U) and from E = U - R I with the
    // locked-rotor resistance; the loss current against speed.
    std::vector<std::pair<double, double>> speedAgainstVoltage, currentAgainstSpeed;
    double keSum = 0;
    int keCount = 0;
    for (const MeasurementRow& row : noLoadRows) {
        if (row.Speed <= 0)
            continue;
        speedAgainstVoltage.emplace_back(row.Voltage, row.Speed);
        currentAgainstSpeed.emplace_back(row.Speed, row.Current);
        if (lockedK.ArmatureResistance) {
            keSum += (row.Voltage - *lockedK.ArmatureResistance * row.Current) / row.Speed;
            ++keCount;
        }
    }
    const std::optional<LineFit> speedFit = FitLine(speedAgainstVoltage);
    const std::optional<LineFit> lossFit = FitLine(currentAgainstSpeed);
    std::optional<double> keFromSlope, startVoltage, keMean, keSi;
    if (speedFit && speedFit->slope > 0) {
        keFromSlope = 1000 / speedFit->slope;  // mV per rpm
        startVoltage = -speedFit->intercept / speedFit->slope;
    }
    if (keCount > 0) {
        keMean = 1000 * keSum / keCount;
        keSi = 60 * *keMean / (2 * std::numbers::pi);  // mV.s/rad, comparable with Kt in mN.m/A
    }
    // The no-load current at the sweep's usual 12 V, to set beside the sweep's.
    MotorConstants noLoadK;
    for (std::size_t i = 0; i < noLoadRows.size(); ++i)
        if (kNoLoadVoltages[i].coarse == kTwelveVolts.coarse && kNoLoadVoltages[i].fine == kTwelveVolts.fine)
            noLoadK.NoLoadCurrent = noLoadRows[i].Current;
    h += "<section id=\"a-vide\">\n<h2>Essais à vide</h2>\n<p>Alimentation stabilisée, frein à 0, « "
         + HtmlEscape(ModeName(false))
         + " », moteur lancé ; seconde lecture après un aller-retour du réglage fin.</p>\n";
    h += ConstantsTableHtml({
        {"Constante de f.é.m. Ke (inverse de la pente de N(U))", QuantityText(keFromSlope, 3, "mV/(tr/min)", sep)},
        {"La droite N(U) coupe l'axe des tensions à", QuantityText(startVoltage, 2, "V", sep)},
        {"Constante de f.é.m. Ke (moyenne de (U − R·I) / N, R du rotor bloqué)",
         QuantityText(keMean, 3, "mV/(tr/min)", sep)},
        {"K = 60·Ke / (2π), Ke moyen", QuantityText(keSi, 2, "mV.s/rad", sep)},
        {std::string(Definition(&MotorConstants::NoLoadCurrent).Label) + " I0 sous 12 V",
         ConstantText(Definition(&MotorConstants::NoLoadCurrent), noLoadK, sep)},
        {"Pente de I0(N)",
         QuantityText(lossFit ? std::optional<double>(lossFit->slope * 1000) : std::nullopt, 3, "mA/(tr/min)", sep)},
    });
    h += MeasurementTableHtml(noLoadRows, sep) + "</section>\n";

    // Brake sweep.
    h += "<section id=\"en-charge\">\n<h2>Essais en charge</h2>\n";
    h += "<p>" + HtmlEscape(supply) + ". Frein : gros réglage de " + std::to_string(cfg.brakeFrom) + " à "
         + std::to_string(cfg.brakeTo) + " par pas de " + std::to_string(cfg.brakeStep)
         + ", moteur lancé ; la dernière ligne est le rotor bloqué sous la même tension.</p>\n";
    h += "<h2>Constantes déduites</h2>\n";
    h += ConstantsTableHtml(ConstantLines(k, sep));
    h += "<p>" + HtmlEscape(ConstantsSource(sweepConstants, sep)) + "</p>\n";
    h += "<h2>Courbes</h2>\n";
    for (const PlotSeries& plot : CharacteristicPlots(rows, k))
        h += "<figure>\n" + PlotSvg(plot, sep) + "</figure>\n";
    h += "<h2>Relevé</h2>\n" + MeasurementTableHtml(rows, sep) + "</section>\n";

    // Starting thresholds, read on this bench's voltmeter.
    h += "<section id=\"seuils\">\n<h2>Seuils de démarrage</h2>\n<p>Alimentation stabilisée, « "
         + HtmlEscape(ModeName(false)) + " », tension changée par pas de 0" + HtmlEscape(sep)
         + "01 V ; tensions telles que le voltmètre du banc les indique.</p>\n<table>\n<tr><th>Situation</th>";
    std::vector<Thresholds> thresholds;
    for (const int brake : kThresholdBrakes) {
        h += brake == 0 ? std::string("<th>Sans frein</th>") : "<th>Frein à " + std::to_string(brake) + " unités</th>";
        thresholds.push_back(StartingThresholds(fresh, cfg.motor, brake, sep));
    }
    h += "</tr>\n";
    const auto thresholdRow = [&](const char* name, std::optional<std::string> Thresholds::*which) {
        h += std::string("<tr><td>") + name + "</td>";
        for (const Thresholds& t : thresholds)
            h += "<td>" + (t.*which ? HtmlEscape(*(t.*which)) + " V" : std::string("—")) + "</td>";
        h += "</tr>\n";
    };
    thresholdRow("Démarrage depuis l'arrêt", &Thresholds::start);
    thresholdRow("Le moteur tourne encore jusqu'à", &Thresholds::stillTurning);
    h += "</table>\n</section>\n</body>\n</html>\n";
    return h;
}

}  // namespace ardemix
