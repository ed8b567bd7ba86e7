/*
 * Renders a computed answer key as one HTML page in French, with its tables and its curves drawn
 * as inline SVG. AnswerKeyHtml appends the sections to one string in reading order: locked rotor,
 * no load, brake sweep, starting thresholds. The values arrive computed in the AnswerKey; the
 * helpers format them, turn a missing one into a dash, and escape the text they place in cells and
 * titles. BenchAnswerKeyHtml is the way in when all that is known is a bench number: it sets up
 * that bench, has the key computed on it, then renders the result.
 */
#include "answerkeypage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "catalogue.h"
#include "controls.h"
#include "htmlescape.h"
#include "labprotocol.h"
#include "measurementtable.h"
#include "readout.h"
#include "seriesplots.h"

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
    // The margins leave room for the title above, the value labels on the left and the torque
    // labels below. W and H repeat the size written in the svg tag, so a change to one must be
    // made in both.
    constexpr double W = 420, H = 280, left = 60, right = 15, top = 30, bottom = 45;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    // The first point sets all four bounds, so the zeros they start from do not count as data;
    // with no points they stay at zero.
    bool first = true;
    for (auto [x, y] : plot.Points) {
        xmin = first ? x : std::min(xmin, x);
        xmax = first ? x : std::max(xmax, x);
        ymin = first ? y : std::min(ymin, y);
        ymax = first ? y : std::max(ymax, y);
        first = false;
    }
    // The lower bound is brought down to zero when the readings start above it, so that the curve
    // is seen from the origin: torques from 20 to 90 are handed to NiceAxis as 0 to 90.
    const AxisRange ax = NiceAxis(std::min(0.0, xmin), xmax);
    const AxisRange ay = NiceAxis(std::min(0.0, ymin), ymax);
    // Maps readings to drawing units inside the margins: the torque axis runs from x = 60 to x =
    // 405. SVG counts y downward, so py subtracts from the bottom edge and the axis minimum lands
    // at y = 235, its maximum at y = 30. Both divide by the axis length, so NiceAxis must return a
    // range that is not empty.
    const auto px = [&](double x) { return left + (x - ax.Min) / (ax.Max - ax.Min) * (W - left - right); };
    const auto py = [&](double y) { return H - bottom - (y - ay.Min) / (ay.Max - ay.Min) * (H - top - bottom); };

    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"420\" height=\"280\" viewBox=\"0 0 420 280\" "
                      "role=\"img\" aria-label=\""
                      + HtmlEscape(plot.Title) + " en fonction du couple\">\n";
    svg += "<rect x=\"0\" y=\"0\" width=\"" + Coord(W) + "\" height=\"" + Coord(H) + "\" fill=\"#ffffff\"/>\n";
    svg += "<text x=\"" + Coord(W / 2) + "\" y=\"18\" text-anchor=\"middle\" font-size=\"14\" font-weight=\"bold\">"
           + HtmlEscape(plot.Title) + " (" + HtmlEscape(plot.Unit) + ")</text>\n";
    // SVG paints in document order, so the grid goes in before the fit and the curve, which then
    // lie on top of it.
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
    // A straight line needs just its two ends, taken at the limits of the torque axis; it thus
    // reaches past the measured points, to where it meets zero torque.
    if (plot.Fit) {
        const double y0 = plot.Fit->intercept + plot.Fit->slope * ax.Min;
        const double y1 = plot.Fit->intercept + plot.Fit->slope * ax.Max;
        svg += "<line x1=\"" + Coord(px(ax.Min)) + "\" y1=\"" + Coord(py(y0)) + "\" x2=\"" + Coord(px(ax.Max))
               + "\" y2=\"" + Coord(py(y1)) + "\" stroke=\"#c0392b\" stroke-dasharray=\"6 4\"/>\n";
    }
    // Without points the frame, grid and title are still drawn, and the curve elements are left
    // out.
    if (!plot.Points.empty()) {
        svg += "<polyline fill=\"none\" stroke=\"#1f4e79\" stroke-width=\"1.5\" points=\"";
        // The polyline joins the points in the order of plot.Points, without sorting them by
        // torque.
        for (auto [x, y] : plot.Points)
            svg += Coord(px(x)) + "," + Coord(py(y)) + " ";
        svg += "\"/>\n";
        for (auto [x, y] : plot.Points)
            svg += "<circle cx=\"" + Coord(px(x)) + "\" cy=\"" + Coord(py(y)) + "\" r=\"2.5\" fill=\"#1f4e79\"/>\n";
    }
    svg += "</svg>\n";
    return svg;
}

// Finds a constant's label, unit and decimals by the MotorConstants member it fills, so the page
// takes its wording from the shared list instead of repeating it. A member absent from that list
// is a programming mistake, hence the exception rather than an empty label.
const ConstantDefinition& Definition(std::optional<double> MotorConstants::*value)
{
    for (const ConstantDefinition& constant : DerivedConstantDefinitions())
        if (constant.Value == value)
            return constant;
    throw std::logic_error("no derived constant for that value");
}

// Headers and cells both come from the measurement table's own functions, so the columns here
// follow any change made there.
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
    // A value that is infinite or not a number is shown like a missing one, so a failed division
    // does not print as a result.
    if (!value || !std::isfinite(*value))
        return "—";
    return FormatReading(static_cast<Real>(*value), decimals, sep) + " " + std::string(unit);
}

}  // namespace

std::string AnswerKeyHtml(const ReportSettings& cfg, const AnswerKey& key, std::string_view sep)
{
    const MotorConstants& k = key.Sweep.Values;
    const MotorConstants& lockedK = key.LockedRotor;
    const NoLoadConstants& noLoad = key.NoLoad;

    const std::string motor = "Moteur " + std::string(MotorName(cfg.motor));
    // The battery's text also states that its contact is closed, since the voltage would not reach
    // the motor otherwise.
    const std::string supply = (cfg.supplyKind == kBattery ? "Batterie " : "Alimentation stabilisée à ")
                               + FormatReading(key.SweepSupplyVoltage, 2, sep)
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
    const MotorProtocol& protocol = ProtocolFor(cfg.motor);
    // Settings are counted in coarse steps of a fifth of a volt: 3 steps read as "0,6 V" with a
    // comma as separator.
    const auto volts = [&](int coarseSteps) {
        return HtmlEscape(FormatReading(static_cast<Real>(coarseSteps) / 5, 1, sep)) + " V";
    };
    h += "<section id=\"rotor-bloque\">\n<h2>Essai rotor bloqué</h2>\n<p>Alimentation stabilisée, « "
         + HtmlEscape(ModeName(true)) + " », tension montée par paliers de " + volts(protocol.LockedRotorStep)
         + " jusqu'à " + volts(protocol.LockedRotorLast) + ", sous le courant permanent maximal de la fiche.</p>\n";
    // R to the resolution its uncertainty calls for: u(R) is near 0.008 ohm.
    h += ConstantsTableHtml({
        {std::string(Definition(&MotorConstants::ArmatureResistance).Label) + " (moyenne de U / I)",
         QuantityText(lockedK.ArmatureResistance, 3,
                      Definition(&MotorConstants::ArmatureResistance).Unit, sep)},
        {std::string(Definition(&MotorConstants::TorqueConstant).Label) + " Kt (pente de C(I), couple non nul)",
         ConstantText(Definition(&MotorConstants::TorqueConstant), lockedK, sep)},
        {std::string(Definition(&MotorConstants::NoLoadCurrent).Label)
             + " à l'arrêt I0(0) (C(I) coupe l'axe des courants)",
         ConstantText(Definition(&MotorConstants::NoLoadCurrent), lockedK, sep)},
    });
    // The rows follow the constants drawn from them, an order the other two measured series keep
    // as well.
    h += MeasurementTableHtml(key.LockedRotorRows, sep) + "</section>\n";

    h += "<section id=\"a-vide\">\n<h2>Essais à vide</h2>\n<p>Alimentation stabilisée, frein à 0, « "
         + HtmlEscape(ModeName(false))
         + " », moteur lancé ; seconde lecture après un aller-retour du réglage fin.</p>\n";
    // Ke is given by two routes, the slope of N(U) and the mean over the rows. The second needs
    // the resistance from the locked-rotor series, and the K line is the mean Ke converted to SI
    // units.
    h += ConstantsTableHtml({
        {"Constante de f.é.m. Ke (inverse de la pente de N(U))", QuantityText(noLoad.KeFromSlope, 3, "mV/(tr/min)", sep)},
        {"La droite N(U) coupe l'axe des tensions à", QuantityText(noLoad.StartVoltage, 2, "V", sep)},
        {"Constante de f.é.m. Ke (moyenne de (U − R·I) / N, R du rotor bloqué)",
         QuantityText(noLoad.KeMean, 3, "mV/(tr/min)", sep)},
        {"K = 60·Ke / (2π), Ke moyen", QuantityText(noLoad.KeSi, 2, "mV.s/rad", sep)},
        {std::string(Definition(&MotorConstants::NoLoadCurrent).Label) + " I0 sous 12 V",
         ConstantText(Definition(&MotorConstants::NoLoadCurrent), noLoad.AtTwelveVolts, sep)},
        {"Pente de I0(N)",
         QuantityText(noLoad.LossSlope, 3, "mA/(tr/min)", sep)},
    });
    h += MeasurementTableHtml(key.NoLoadRows, sep) + "</section>\n";

    // Brake sweep.
    h += "<section id=\"en-charge\">\n<h2>Essais en charge</h2>\n";
    h += "<p>" + HtmlEscape(supply) + ". Frein : gros réglage de " + std::to_string(key.SweepBrakeFrom) + " à "
         + std::to_string(key.SweepBrakeTo) + " par pas de " + std::to_string(key.SweepBrakeStep)
         + ", moteur lancé ; résistance d'induit de l'essai rotor bloqué.</p>\n";
    h += "<h2>Constantes déduites</h2>\n";
    h += ConstantsTableHtml(ConstantLines(k, sep));
    h += "<p>" + HtmlEscape(ConstantsSource(key.Sweep, sep)) + "</p>\n";
    h += "<h2>Courbes</h2>\n";
    // The same constants as in the table above go to the plots, so that curves and table describe
    // one set of results.
    for (const PlotSeries& plot : CharacteristicPlots(key.SweepRows, k))
        h += "<figure>\n" + PlotSvg(plot, sep) + "</figure>\n";
    h += "<h2>Relevé</h2>\n" + MeasurementTableHtml(key.SweepRows, sep) + "</section>\n";

    // Starting thresholds, read on this bench's voltmeter.
    h += "<section id=\"seuils\">\n<h2>Seuils de démarrage</h2>\n<p>Alimentation stabilisée, « "
         + HtmlEscape(ModeName(false)) + " », tension changée par pas de 0" + HtmlEscape(sep)
         + "01 V ; tensions telles que le voltmètre du banc les indique.</p>\n<table>\n<tr><th>Situation</th>";
    // One column per brake setting in key.Thresholds; thresholdRow walks the same list in the same
    // order, which keeps each voltage under its heading.
    for (const StartingThresholds& t : key.Thresholds)
        h += t.Brake == 0 ? std::string("<th>Sans frein</th>") : "<th>Frein à " + std::to_string(t.Brake) + " unités</th>";
    h += "</tr>\n";
    // The member pointer chooses which of the two thresholds a row shows. These are already text,
    // as the voltmeter displays them, so they are not formatted again; a threshold that was not
    // found becomes a dash.
    const auto thresholdRow = [&](const char* name, std::optional<std::string> StartingThresholds::*which) {
        h += std::string("<tr><td>") + name + "</td>";
        for (const StartingThresholds& t : key.Thresholds)
            h += "<td>" + (t.*which ? HtmlEscape(*(t.*which)) + " V" : std::string("—")) + "</td>";
        h += "</tr>\n";
    };
    thresholdRow("Démarrage depuis l'arrêt", &StartingThresholds::Start);
    thresholdRow("Le moteur tourne encore jusqu'à", &StartingThresholds::StillTurning);
    h += "</table>\n</section>\n</body>\n</html>\n";
    return h;
}

std::string BenchAnswerKeyHtml(ReportSettings settings, std::uint32_t bench, std::string_view sep)
{
    // The state must be initialised before ComputeAnswerKey uses it. Seeding the draw with the
    // bench number makes the page repeatable: the same number gives the same instrument errors.
    TBenchState state{};
    InitBench(state, SeededErrorDraw(bench), sep);
    // Settings were taken by value, so replacing the label leaves the caller's copy alone. It must
    // be set before AnswerKeyHtml, which prints it under the heading.
    settings.benchLabel = "Erreurs des instruments du banc n° " + std::to_string(bench);
    return AnswerKeyHtml(settings, ComputeAnswerKey(settings, state, sep), sep);
}

}  // namespace ardemix
