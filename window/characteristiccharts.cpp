#include "characteristiccharts.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QGridLayout>
#include <QLineSeries>
#include <QPainter>
#include <QPen>
#include <QScatterSeries>
#include <set>

#include <algorithm>

#include "measurementtable.h"

namespace ardemix {

namespace {

constexpr int kCharts = 4;
constexpr int kChartMargin = 2;  // pixels around a chart's texts

QChartView* ChartAt(QWidget* owner, int index)
{
    return owner->findChild<QChartView*>(QStringLiteral("chart%1").arg(index));
}

// An axis whose tick labels come from the one number formatter, with the
// user's decimal separator, rather than from the chart's printf format.
QCategoryAxis* MakeAxis(const AxisRange& range, const std::string& sep)
{
    auto* axis = new QCategoryAxis;
    axis->setRange(range.Min, range.Max);
    axis->setStartValue(range.Min);
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (double tick : AxisTicks(range))
        axis->append(QString::fromStdString(AxisLabel(tick, range, sep)), tick);
    return axis;
}

void Fill(QChart* chart, const PlotSeries& plot, const SampledCurve& model, const std::string& sep)
{
    chart->removeAllSeries();
    // Removing an axis hands it back to us.
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    chart->setTitle(QString::fromStdString(PlotHeading(plot)));
    chart->legend()->hide();

    auto* points = new QScatterSeries;
    points->setObjectName(QStringLiteral("points"));
    points->setMarkerSize(7);
    // The answer key's colours: blue points, red model.
    points->setColor(QColor(0x1f, 0x4e, 0x79));
    points->setBorderColor(QColor(0x1f, 0x4e, 0x79));
    auto* curve = new QLineSeries;
    curve->setObjectName(QStringLiteral("model"));
    curve->setPen(QPen(QColor(0xc0, 0x39, 0x2b), 1.5));
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    const auto cover = [&](double x, double y) {
        xmax = std::max(xmax, x);
        xmin = std::min(xmin, x);
        ymax = std::max(ymax, y);
        ymin = std::min(ymin, y);
    };
    // Rows noted again at the same point draw one marker: a notebook of ten
    // thousand rows draws its distinct points, not ten thousand items.
    std::set<std::pair<double, double>> drawn;
    QList<QPointF> markers;
    for (auto [x, y] : plot.Points) {
        if (drawn.emplace(x, y).second)
            markers.append(QPointF(x, y));
        cover(x, y);
    }
    points->replace(markers);
    for (auto [x, y] : model) {
        curve->append(x, y);
        cover(x, y);
    }
    const AxisRange ax = NiceAxis(xmin, xmax);
    const AxisRange ay = NiceAxis(ymin, ymax);
    // The curve under the markers.
    chart->addSeries(curve);
    chart->addSeries(points);

    auto* axisX = MakeAxis(ax, sep);
    axisX->setTitleText(QString::fromStdString(TorqueAxisTitle()));
    auto* axisY = MakeAxis(ay, sep);
    // The last number stands on the axis's end, half of it beyond: room for
    // that half, so that the chart's edge does not cut it.
    const QStringList xLabels = axisX->categoriesLabels();
    const int overhang = xLabels.isEmpty() ? 0 : QFontMetrics(axisX->labelsFont()).horizontalAdvance(xLabels.last()) / 2;
    chart->setMargins(QMargins(kChartMargin, kChartMargin, std::max(kChartMargin, overhang + kChartMargin), kChartMargin));
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    for (QXYSeries* series : {static_cast<QXYSeries*>(curve), static_cast<QXYSeries*>(points)}) {
        series->attachAxis(axisX);
        series->attachAxis(axisY);
    }
}

}  // namespace

CharacteristicCharts::CharacteristicCharts(QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < kCharts; ++i) {
        auto* chart = new QChart;
        // The chart's own margins and rounded frame take the room of the
        // axes' numbers and titles, which it then cuts to "...": a chart at
        // its least size keeps its texts whole at every scale.
        chart->setMargins(QMargins(kChartMargin, kChartMargin, kChartMargin, kChartMargin));
        chart->layout()->setContentsMargins(0, 0, 0, 0);
        chart->setBackgroundRoundness(0);
        auto* view = new QChartView(chart, this);
        view->setObjectName(QStringLiteral("chart%1").arg(i));
        view->setRenderHint(QPainter::Antialiasing);
        // Small enough for the notebook to sit beside the bench on a 1366-pixel
        // screen, or at one and a half times the scale on a 1920-pixel one.
        view->setMinimumSize(210, 150);
        grid->addWidget(view, i / 2, i % 2);
    }
    setRows({}, ".");
}

void CharacteristicCharts::setRows(const std::vector<MeasurementRow>& rows, const std::string& sep)
{
    setSeries(rows, DefaultSeries(rows), sep);
}

void CharacteristicCharts::setSeries(const std::vector<MeasurementRow>& rows, const std::optional<SeriesKey>& series,
                                     const std::string& sep)
{
    // Without a series, the empty plots keep their titles and axes.
    showPlots(series ? SeriesPlots(rows, *series) : SeriesPlots({}, SeriesKey{}), sep);
}

void CharacteristicCharts::showPlots(const std::vector<SeriesPlot>& plots, const std::string& sep)
{
    for (int i = 0; i < kCharts; ++i) {
        const SeriesPlot& plot = plots[static_cast<std::size_t>(i)];
        QChartView* view = ChartAt(this, i);
        Fill(view->chart(), plot.Plot, plot.Model, sep);
        // A screen reader names each chart by its title, and hears what it
        // plots and how many points it shows.
        view->setAccessibleName(QStringLiteral("Courbe ") + view->chart()->title());
        const std::size_t points = plot.Plot.Points.size();
        const QString count = points == 0   ? QStringLiteral("aucun point mesuré")
                              : points == 1 ? QStringLiteral("1 point mesuré")
                                            : QStringLiteral("%1 points mesurés").arg(points);
        view->setAccessibleDescription(QStringLiteral("%1 : %2%3")
                                           .arg(QString::fromStdString(PlotDescription(plot.Plot)), count,
                                                plot.Model.empty() ? QString()
                                                                   : QStringLiteral(" et la courbe du modèle")));
    }
}

void CharacteristicCharts::render(QPainter& painter, const QRect& target)
{
    const int w = target.width() / 2, h = target.height() / 2;
    for (int i = 0; i < kCharts; ++i) {
        QChartView* view = ChartAt(this, i);
        const QRect cell(target.x() + (i % 2) * w, target.y() + (i / 2) * h, w, h);
        // Lay the chart out at the cell's size so that text stays readable.
        const QSizeF saved = view->chart()->size();
        view->chart()->resize(cell.size());
        view->chart()->scene()->render(&painter, cell, QRectF(QPointF(0, 0), QSizeF(cell.size())));
        view->chart()->resize(saved);
    }
}

}  // namespace ardemix
