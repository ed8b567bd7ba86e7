#pragma once
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "seriesplots.h"

namespace ardemix {

// The four curves against torque (speed, current, useful power,
// efficiency) of one series: the measured points as markers and the fitted
// model as smooth curves over the torque range of the fit, both from the
// shared plot rules so that they match the teacher's answer key. The
// points' series is named "points", the model's "model".
class CharacteristicCharts : public QWidget {
    Q_OBJECT
public:
    explicit CharacteristicCharts(QWidget* parent = nullptr);

    // Draws the series of the last brake row.
    void setRows(const std::vector<MeasurementRow>& rows, const std::string& decimalSeparator);
    // Draws `series` (nothing without one).
    void setSeries(const std::vector<MeasurementRow>& rows, const std::optional<SeriesKey>& series,
                   const std::string& decimalSeparator);
    // Draws four plots already made (SeriesPlots).
    void showPlots(const std::vector<SeriesPlot>& plots, const std::string& decimalSeparator);
    // Draws the four charts on a painter of any device (PNG, SVG, PDF).
    void render(QPainter& painter, const QRect& target);
};

}  // namespace ardemix
