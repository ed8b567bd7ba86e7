/*
 * Paints a two-by-two grid of charts with an optional caption, straight onto the caller's painter.
 * DrawCharts splits the area into cells and calls DrawOne for each plot; DrawOne takes the data
 * range from Extent, lets NiceAxis and AxisTicks choose the axes, measures the labels to place the
 * frame, then draws grid, model and points in that order. Text and spacing are sized from font
 * metrics taken on the painter's own device, so the layout follows its resolution. The caller's
 * painter state is saved on entry and restored at the end.
 */
#include "reportcharts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace ardemix {

namespace {

const QColor kPointColour(31, 78, 121);
const QColor kModelColour(192, 57, 43);
const QColor kGridColour(200, 200, 200);

QFont Sized(QFont font, qreal points, bool bold = false)
{
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The range an axis must cover: the points and the model's samples.
std::pair<double, double> Extent(const SeriesPlot& plot, bool xAxis)
{
    // Inverted bounds let the first finite value set both ends. NaN and infinite values are
    // skipped, so one bad sample cannot stretch the axis.
    double lo = INFINITY, hi = -INFINITY;
    const auto take = [&](const std::pair<double, double>& p) {
        const double v = xAxis ? p.first : p.second;
        if (std::isfinite(v)) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    };
    std::for_each(plot.Plot.Points.begin(), plot.Plot.Points.end(), take);
    std::for_each(plot.Model.begin(), plot.Model.end(), take);
    // With no finite value at all, 0 to 1 still gives the axis a width.
    if (!std::isfinite(lo))
        return {0, 1};
    // The low end is pulled down to zero but the high end is left alone: values from 120 to 300
    // give 0 to 300, and values from -5 to 40 give -5 to 40.
    return {std::min(lo, 0.0), hi};
}

void DrawOne(QPainter& painter, const QRectF& cell, const SeriesPlot& plot, std::string_view separator,
             const QFont& font, qreal pointSize)
{
    const QFont titleFont = Sized(font, pointSize + 2, true);
    const QFont labelFont = Sized(font, pointSize);
    const QFontMetricsF titleMetrics(titleFont, painter.device());
    const QFontMetricsF labelMetrics(labelFont, painter.device());

    const QString title = Text(PlotHeading(plot.Plot));
    painter.setFont(titleFont);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(cell.left(), cell.top(), cell.width(), titleMetrics.height()), Qt::AlignCenter, title);

    const auto [xLo, xHi] = Extent(plot, true);
    const auto [yLo, yHi] = Extent(plot, false);
    const AxisRange xAxis = NiceAxis(xLo, xHi);
    const AxisRange yAxis = NiceAxis(yLo, yHi);
    const std::vector<double> xTicks = AxisTicks(xAxis);
    const std::vector<double> yTicks = AxisTicks(yAxis);
    // The widest y label is measured before the frame is placed, because the frame's left edge
    // depends on it.
    qreal yLabelWidth = 0;
    for (const double t : yTicks)
        yLabelWidth = std::max(yLabelWidth, labelMetrics.horizontalAdvance(Text(AxisLabel(t, yAxis, separator))));
    const qreal gap = labelMetrics.height() * 0.4;
    // With a cell 300 wide, labels 30 wide and a gap of 5, the frame starts at 40 and is 300 - 30
    // - 15 = 255 wide, which leaves 5 at the right. Below it, two label heights hold the tick
    // labels and the axis title.
    const QRectF frame(cell.left() + yLabelWidth + 2 * gap, cell.top() + titleMetrics.height() + gap,
                       cell.width() - yLabelWidth - 3 * gap,
                       cell.height() - titleMetrics.height() - 2 * labelMetrics.height() - 3 * gap);
    // Maps data to the frame; y is subtracted from the bottom because the painter's y grows
    // downwards. It divides by the axis width, so Max must differ from Min.
    const auto at = [&](double x, double y) {
        return QPointF(frame.left() + (x - xAxis.Min) / (xAxis.Max - xAxis.Min) * frame.width(),
                       frame.bottom() - (y - yAxis.Min) / (yAxis.Max - yAxis.Min) * frame.height());
    };

    painter.setFont(labelFont);
    // One device unit at least, more on fine devices: 1200 dpi gives 4, 96 dpi gives 1.
    const qreal hairline = std::max<qreal>(1, painter.device()->logicalDpiX() / 300.0);
    for (const double t : xTicks) {
        const QPointF p = at(t, yAxis.Min);
        painter.setPen(QPen(kGridColour, hairline));
        painter.drawLine(QPointF(p.x(), frame.top()), QPointF(p.x(), frame.bottom()));
        painter.setPen(Qt::black);
        const QString label = Text(AxisLabel(t, xAxis, separator));
        const qreal w = labelMetrics.horizontalAdvance(label);
        painter.drawText(QRectF(p.x() - w / 2 - gap, frame.bottom() + gap / 2, w + 2 * gap, labelMetrics.height()),
                         Qt::AlignCenter, label);
    }
    for (const double t : yTicks) {
        const QPointF p = at(xAxis.Min, t);
        painter.setPen(QPen(kGridColour, hairline));
        painter.drawLine(QPointF(frame.left(), p.y()), QPointF(frame.right(), p.y()));
        painter.setPen(Qt::black);
        painter.drawText(
            QRectF(cell.left(), p.y() - labelMetrics.height() / 2, yLabelWidth + gap, labelMetrics.height()),
            Qt::AlignRight | Qt::AlignVCenter, Text(AxisLabel(t, yAxis, separator)));
    }
    painter.drawText(
        QRectF(frame.left(), frame.bottom() + gap / 2 + labelMetrics.height(), frame.width(), labelMetrics.height()),
        Qt::AlignCenter, Text(TorqueAxisTitle()));
    painter.setPen(QPen(Qt::black, hairline));
    // Without this the rectangle could be filled over the grid, and the model's path, drawn later
    // with the same brush, could be filled as an area.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);

    painter.save();
    painter.setClipRect(frame);
    if (plot.Model.size() >= 2) {
        QPainterPath model;
        bool started = false;
        for (const auto& [x, y] : plot.Model) {
            // A skipped sample does not break the curve: its finite neighbours are joined by a
            // straight line.
            if (!std::isfinite(x) || !std::isfinite(y))
                continue;
            if (started)
                model.lineTo(at(x, y));
            else
                model.moveTo(at(x, y));
            started = true;
        }
        painter.setPen(QPen(kModelColour, 2 * hairline));
        painter.drawPath(model);
    }
    const qreal radius = labelMetrics.height() * 0.18;
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPointColour);
    for (const auto& [x, y] : plot.Plot.Points)
        if (std::isfinite(x) && std::isfinite(y))
            painter.drawEllipse(at(x, y), radius, radius);
    painter.restore();
}

}  // namespace

void DrawCharts(QPainter& painter, const QRectF& area, const std::vector<SeriesPlot>& plots,
                std::string_view decimalSeparator, const QString& caption, const QFont& font, qreal pointSize)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF grid = area;
    if (!caption.isEmpty()) {
        const QFont captionFont = Sized(font, pointSize + 2);
        const QFontMetricsF metrics(captionFont, painter.device());
        const QRectF line(area.left(), area.top(), area.width(), metrics.height() * 2.2);
        painter.setFont(captionFont);
        painter.setPen(Qt::black);
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, caption);
        grid.setTop(line.bottom());
    }
    const qreal spacing = QFontMetricsF(Sized(font, pointSize), painter.device()).height();
    // A grid 410 wide with a spacing of 10 gives cells of 200, the second column starting at 210.
    const qreal w = (grid.width() - spacing) / 2;
    const qreal h = (grid.height() - spacing) / 2;
    // Plots beyond the fourth are ignored and missing ones leave their cell empty. Index 2 goes to
    // column 0, row 1.
    for (std::size_t i = 0; i < plots.size() && i < 4; ++i) {
        const QRectF cell(grid.left() + (i % 2) * (w + spacing), grid.top() + (i / 2) * (h + spacing), w, h);
        DrawOne(painter, cell, plots[i], decimalSeparator, font, pointSize);
    }
    painter.restore();
}

}  // namespace ardemix
