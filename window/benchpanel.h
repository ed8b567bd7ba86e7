#pragma once
#include <QColor>
#include <QString>
#include <QWidget>
#include <vector>

namespace ardemix {

// A captioned panel that places its children the way the bench window was
// designed: children aligned to the top or bottom stack from that edge and
// take the full width, left and right ones the remaining height, fill ones
// what is left; hidden children take no room. Other children keep the
// position they were given, relative to the panel's corner.
class BenchPanel : public QWidget {
    Q_OBJECT
public:
    enum class Align { Top, Bottom, Left, Right, Fill };
    enum class Bevel { None, Raised, Lowered };

    BenchPanel(const QString& name, QWidget* parent);

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    void setBevel(Bevel bevel);
    // A one-pixel frame outside the bevel.
    void setSingleBorder(bool on);
    // Background in every state, enabled or not.
    void setColor(const QColor& color);
    QColor color() const;
    void setTextColor(const QColor& color);
    QColor textColor() const;

    // Places `child` against an edge; `extent` is its height for Top and
    // Bottom, its width for Left and Right. Children of the same edge stack
    // in the order they are aligned.
    void alignChild(QWidget* child, Align align, int extent = 0);

    // The rectangle inside the bevel and border, where aligned children go
    // and where the caption is centred.
    QRect innerRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct AlignedChild {
        QWidget* widget;
        Align align;
        int extent;
    };
    void realign();

    QString m_caption;
    Bevel m_bevel = Bevel::Raised;
    bool m_singleBorder = false;
    std::vector<AlignedChild> m_children;
};

}  // namespace ardemix
