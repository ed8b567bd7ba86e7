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

    // What a screen reader hears of the slider: the readout beside it as a
    // sighted student reads it ("12,09" and "12,09 volts"), never the
    // position nor the value set, which the instrument's error separates
    // from what is shown.
    struct Reading {
        QString spoken;    // the readout's text with its unit in words
        double value = 0;  // the same number, rounded as shown
    };
    using ReadingSource = std::function<Reading()>;
    // `setPerStep` is what one position adds to the value set, in the unit
    // of the readout; `readingMaximum` is the readout's largest value
    // without an instrument error.
    void setReading(double setPerStep, double readingMaximum, const QString& description, ReadingSource source);
    Reading reading() const;
    double setPerStep() const { return m_setPerStep; }
    double readingMaximum() const { return m_readingMaximum; }
    QString readingDescription() const { return m_description; }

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

    double m_setPerStep = 1;
    double m_readingMaximum = 0;
    QString m_description;
    ReadingSource m_source;
};

}  // namespace ardemix
