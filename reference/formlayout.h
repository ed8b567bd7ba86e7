#pragma once
#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace ardemix {

// The secondary windows' font: the application's font (the 8-point dialog
// font when it was loaded at start-up) at 8 points.
QFont EightPointFont();

// A label at its designed place. The designed sizes fit the 8-point dialog
// font; a wider fallback font widens the label rather than clipping it. A
// word-wrapped label keeps its width and grows downwards instead.
QLabel* PlaceLabel(QWidget* parent, const QString& name, const QString& text, const QRect& designed,
                   bool wordWrap = false);

// A fixed-size window (and the frames inside it) grown, right and down, just
// enough that every child fits with the design's 8-pixel margin: at the
// design's scale and font it keeps its designed size; with a wider font at a
// larger scale no text is cut at the edge.
void GrowToFit(QWidget& window);

QPushButton* PlaceButton(QWidget* parent, const QString& name, const QString& text, const QRect& designed);

}  // namespace ardemix
