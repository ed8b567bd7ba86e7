#include "characteristiccharts.h"

#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QLineSeries>
#include <QLocale>
#include <QPainter>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>

namespace ardemix {

namespace {

constexpr int kCharts = 4;

QChartView* ChartAt(QWidget* owner, int index)
{
    return owner->findChild<QChartView*>(QStringLiteral("chart%1").arg(index));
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

    auto* axisX = new QValueAxis;
    axisX->setRange(ax.Min, ax.Max);
    axisX->setTickCount(static_cast<int>((ax.Max - ax.Min) / ax.Step + 1.5));
    axisX->setLabelFormat(ax.Step < 1 ? "%.2f" : "%.0f");
    axisX->setTitleText(QStringLiteral("Couple (mN.m)"));
    auto* axisY = new QValueAxis;
    axisY->setRange(ay.Min, ay.Max);
    axisY->setTickCount(static_cast<int>((ay.Max - ay.Min) / ay.Step + 1.5));
    axisY->setLabelFormat(ay.Step < 1 ? "%.2f" : "%.0f");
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
    // The axis labels follow the user's decimal separator.
    if (sep != ".") {
        QLocale locale = sep == "," ? QLocale(QLocale::French) : QLocale::c();
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        chart->setLocale(locale);
        chart->setLocalizeNumbers(true);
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
