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

QPushButton* PlaceButton(QWidget* parent, const QString& name, const QString& text, const QRect& designed);

}  // namespace ardemix
