#pragma once
#include <QWidget>
#include <string>
#include <vector>

#include "characteristic.h"

namespace ardemix {

// The four curves against torque (speed, current, useful power,
// efficiency) with the least-squares lines, drawn from the shared plot
// rules so that they match the teacher's answer key.
class CharacteristicCharts : public QWidget {
    Q_OBJECT
public:
    explicit CharacteristicCharts(QWidget* parent = nullptr);

    void setRows(const std::vector<MeasurementRow>& rows, const std::string& decimalSeparator);
    // Draws the four charts on a painter of any device (PNG, SVG, PDF).
    void render(QPainter& painter, const QRect& target);
};

}  // namespace ardemix
