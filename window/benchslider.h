#pragma once
#include <QScrollBar>
#include <QString>
#include <functional>

namespace ardemix {

// A horizontal slider of the bench. Every position the thumb passes through
// while it is dragged is a position of the bench: a fast drag from 0 to 60
// reaches 1, 2, ... 60 in turn, each with its own valueChanged, so each
// change handler sees the bench as it would under a slow hand (a motor that
// was turning keeps turning). A middle click acts as a plain click: one
// position towards the pointer, never a jump.
class BenchSlider : public QScrollBar {
public:
    explicit BenchSlider(QWidget* parent = nullptr);

    // What one position is worth in the slider's unit, the unit as words
    // ("en volts") and how a value in that unit is written with its symbol,
    // for the screen reader: it hears "12,00 V", never "60".
    using ValueFormat = std::function<QString(double value)>;
    void setUnit(double perStep, const QString& description, ValueFormat format);
    double unitPerStep() const { return m_unitPerStep; }
    double unitValue(int position) const { return position * m_unitPerStep; }
    QString valueText() const;
    QString unitDescription() const { return m_unitDescription; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // With the keyboard's focus, the slider is framed and its thumb outlined
    // in the text colour; without it, it is drawn exactly as the style does.
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Lets the scroll bar work out where `event` puts the thumb without
    // telling anyone, then walks the value there one position at a time.
    template <class Base>
    void stepThrough(Base base);

    double m_unitPerStep = 1;
    QString m_unitDescription;
    ValueFormat m_format;
};

}  // namespace ardemix
