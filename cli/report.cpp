#include "report.h"

#include <cmath>
#include <cstdio>

#include "characteristic.h"
#include "controls.h"
#include "measurementtable.h"
#include "motortable.h"
#include "solver.h"

namespace ardemix {

namespace {

std::string Escape(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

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

    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"420\" height=\"280\" viewBox=\"0 0 420 280\" role=\"img\" aria-label=\""
                      + Escape(plot.Title) + " en fonction du couple\">\n";
    svg += "<rect x=\"0\" y=\"0\" width=\"" + Coord(W) + "\" height=\"" + Coord(H) + "\" fill=\"#ffffff\"/>\n";
    svg += "<text x=\"" + Coord(W / 2) + "\" y=\"18\" text-anchor=\"middle\" font-size=\"14\" font-weight=\"bold\">"
           + Escape(plot.Title) + " (" + Escape(plot.Unit) + ")</text>\n";
    for (double x : AxisTicks(ax)) {
        svg += "<line x1=\"" + Coord(px(x)) + "\" y1=\"" + Coord(top) + "\" x2=\"" + Coord(px(x)) + "\" y2=\""
               + Coord(H - bottom) + "\" stroke=\"#dddddd\"/>\n";
        svg += "<text x=\"" + Coord(px(x)) + "\" y=\"" + Coord(H - bottom + 15)
               + "\" text-anchor=\"middle\" font-size=\"11\">" + Escape(AxisLabel(x, ax, sep)) + "</text>\n";
    }
    for (double y : AxisTicks(ay)) {
        svg += "<line x1=\"" + Coord(left) + "\" y1=\"" + Coord(py(y)) + "\" x2=\"" + Coord(W - right) + "\" y2=\""
               + Coord(py(y)) + "\" stroke=\"#dddddd\"/>\n";
        svg += "<text x=\"" + Coord(left - 5) + "\" y=\"" + Coord(py(y) + 4)
               + "\" text-anchor=\"end\" font-size=\"11\">" + Escape(AxisLabel(y, ay, sep)) + "</text>\n";
    }
    svg += "<text x=\"" + Coord((left + W - right) / 2) + "\" y=\"" + Coord(H - 8)
           + "\" text-anchor=\"middle\" font-size=\"12\">"
           + Escape(Column(MeasurementField::Torque).QuantityHeader()) + "</text>\n";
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

// Lowest slider voltage (0.01 V steps, no brake) at which the motor turns,
// from rest or once turning.
std::optional<int> StartingHundredths(int motor, bool turning)
{
    for (int h = 0; h <= kCoarseVoltageMax * 20 + kFineVoltageMax; ++h) {
        TBenchState s{};
        ChooseMotor(s, motor);
        StoreVoltageCoarse(s, h / 20);
        StoreVoltageFine(s, h % 20);
        if (turning)
            AssumeTurning(s);
        ComputeOperatingPoint(s);
        if (s.SpeedCounter - 1 > 0)
            return h;
    }
    return std::nullopt;
}

}  // namespace

std::string AnswerKeyHtml(const ReportSettings& cfg, TBenchState s, std::string_view sep)
{
    const auto num = [&](double x, int decimals) { return Escape(FormatReading(static_cast<Real>(x), decimals, sep)); };

    // Set the bench up as the window would, then start the motor.
    ChooseMotor(s, cfg.motor);
    if (cfg.supplyKind == kBattery) {
        ChooseBattery(s);
        StoreContactClosed(s);
    } else {
        ChooseStabilisedSupply(s);
        StoreVoltageCoarse(s, cfg.coarse);
        StoreVoltageFine(s, cfg.fine);
    }
    const Real supplyVolts = s.SupplyVoltage;
    std::vector<MeasurementRow> rows;
    bool started = false;
    for (int p = cfg.brakeFrom; p <= cfg.brakeTo; p += cfg.brakeStep) {
        StoreBrakeCoarse(s, p);
        TReadout r = SolveOperatingPoint(s, sep);
        if (!started) {
            r = SolveOperatingPoint(s, sep);  // the running point, not the start
            started = true;
        }
        rows.push_back(NoteMeasurement(s, r, sep));
    }
    // The locked rotor at the same supply gives the armature resistance.
    StoreBrakeCoarse(s, 0);
    SetLockedRotor(s, true);
    const TReadout locked = SolveOperatingPoint(s, sep);
    rows.push_back(NoteMeasurement(s, locked, sep));

    const MotorConstants k = DeriveConstants(rows);
    const std::string motor = "Moteur " + std::string(MotorName(cfg.motor));
    const std::string supply = (cfg.supplyKind == 2 ? "Batterie " : "Alimentation stabilisée à ")
                               + FormatReading(supplyVolts, 2, sep)
                               + (cfg.supplyKind == 2 ? " V, contact fermé" : " V");

    std::string h;
    h += "<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"utf-8\">\n<title>Corrigé : " + Escape(motor)
         + "</title>\n<style>\n"
           "body{font-family:sans-serif;margin:2em;color:#222}\n"
           "table{border-collapse:collapse;margin:1em 0}\n"
           "th,td{border:1px solid #999;padding:2px 8px;text-align:right}\n"
           "th{background:#b3d8ea}\n"
           "figure{display:inline-block;margin:0.5em}\n"
           "svg{font-family:sans-serif}\n"
           "@media print{figure{break-inside:avoid}}\n"
           "</style>\n</head>\n<body>\n";
    h += "<h1>Corrigé : " + Escape(motor) + "</h1>\n";
    h += "<p>" + Escape(supply) + ". " + Escape(cfg.benchLabel) + ". Frein : gros réglage de "
         + std::to_string(cfg.brakeFrom) + " à " + std::to_string(cfg.brakeTo) + " par pas de "
         + std::to_string(cfg.brakeStep) + ", moteur lancé.</p>\n";

    h += "<h2>Constantes déduites</h2>\n<table>\n<tr><th>Grandeur</th><th>Valeur</th></tr>\n";
    for (const ConstantDefinition& constant : DerivedConstantDefinitions())
        h += "<tr><td>" + Escape(constant.Label) + "</td><td>" + Escape(ConstantText(constant, k, sep)) + "</td></tr>\n";
    h += "</table>\n";

    h += "<h2>Seuils de démarrage (sans frein, alimentation stabilisée)</h2>\n<table>\n"
         "<tr><th>Situation</th><th>Tension</th></tr>\n";
    const auto threshold = [&](const char* name, std::optional<int> hundredths) {
        h += std::string("<tr><td>") + name + "</td><td>"
             + (hundredths ? num(*hundredths / 100.0, 2) + " V" : std::string("—")) + "</td></tr>\n";
    };
    threshold("Démarrage depuis l'arrêt", StartingHundredths(cfg.motor, false));
    threshold("Le moteur tourne encore jusqu'à", StartingHundredths(cfg.motor, true));
    h += "</table>\n";

    h += "<h2>Courbes</h2>\n";
    for (const PlotSeries& plot : CharacteristicPlots(rows))
        h += "<figure>\n" + PlotSvg(plot, sep) + "</figure>\n";

    h += "<h2>Relevé</h2>\n<table>\n<tr>";
    for (const std::string& header : MeasurementHeaders())
        h += "<th>" + Escape(header) + "</th>";
    h += "</tr>\n";
    for (const MeasurementRow& row : rows) {
        h += "<tr>";
        for (const std::string& cell : MeasurementCells(row, sep))
            h += "<td>" + Escape(cell) + "</td>";
        h += "</tr>\n";
    }
    h += "</table>\n</body>\n</html>\n";
    return h;
}

}  // namespace ardemix
