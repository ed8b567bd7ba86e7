#include "characteristiccharts.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QLineSeries>
#include <QPainter>
#include <QPen>
#include <QScatterSeries>

#include <algorithm>

#include "measurementtable.h"

namespace ardemix {

namespace {

constexpr int kCharts = 4;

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

void Fill(QChart* chart, const PlotSeries& plot, const std::string& sep)
{
    chart->removeAllSeries();
    // Removing an axis hands it back to us.
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    chart->setTitle(QString::fromStdString(plot.Title + " (" + plot.Unit + ")"));
    chart->legend()->hide();

    auto* line = new QLineSeries;
    auto* points = new QScatterSeries;
    points->setMarkerSize(6);
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    for (auto [x, y] : plot.Points) {
        line->append(x, y);
        points->append(x, y);
        xmax = std::max(xmax, x);
        xmin = std::min(xmin, x);
        ymax = std::max(ymax, y);
        ymin = std::min(ymin, y);
    }
    const AxisRange ax = NiceAxis(xmin, xmax);
    const AxisRange ay = NiceAxis(ymin, ymax);
    chart->addSeries(line);
    chart->addSeries(points);

    auto* axisX = MakeAxis(ax, sep);
    axisX->setTitleText(QString::fromStdString(Column(MeasurementField::Torque).QuantityHeader()));
    auto* axisY = MakeAxis(ay, sep);
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    line->attachAxis(axisX);
    line->attachAxis(axisY);
    points->attachAxis(axisX);
    points->attachAxis(axisY);

    if (plot.Fit) {
        auto* fit = new QLineSeries;
        fit->append(ax.Min, plot.Fit->intercept + plot.Fit->slope * ax.Min);
        fit->append(ax.Max, plot.Fit->intercept + plot.Fit->slope * ax.Max);
        QPen pen(QColor(0xc0, 0x39, 0x2b));
        pen.setStyle(Qt::DashLine);
        fit->setPen(pen);
        chart->addSeries(fit);
        fit->attachAxis(axisX);
        fit->attachAxis(axisY);
    }
}

}  // namespace

CharacteristicCharts::CharacteristicCharts(QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < kCharts; ++i) {
        auto* view = new QChartView(new QChart, this);
        view->setObjectName(QStringLiteral("chart%1").arg(i));
        view->setRenderHint(QPainter::Antialiasing);
        view->setMinimumSize(320, 220);
        grid->addWidget(view, i / 2, i % 2);
    }
    setRows({}, ".");
}

void CharacteristicCharts::setRows(const std::vector<MeasurementRow>& rows, const std::string& sep)
{
    const std::vector<PlotSeries> plots = CharacteristicPlots(rows);
    for (int i = 0; i < kCharts; ++i)
        Fill(ChartAt(this, i)->chart(), plots[static_cast<std::size_t>(i)], sep);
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
