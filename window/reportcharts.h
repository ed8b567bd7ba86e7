#pragma once
#include <QFont>
#include <QRectF>
#include <QString>
#include <string_view>
#include <vector>

#include "seriesplots.h"

class QPainter;

namespace ardemix {

// The four curves of a series against torque (speed, current, useful power,
// efficiency), two by two in `area`, drawn with lines and text only: in a
// PDF or an SVG they stay sharp at any zoom and their texts are text. Each
// chart has its title, its axes with round ticks and their labels, the
// measured points and the fitted model. `caption`, when given, heads the
// whole (the bench and the series). Texts are in `font` at `pointSize`
// points or more (titles and caption larger), on the painter's device.
void DrawCharts(QPainter& painter, const QRectF& area, const std::vector<SeriesPlot>& plots,
                std::string_view decimalSeparator, const QString& caption, const QFont& font, qreal pointSize = 8);

}  // namespace ardemix
