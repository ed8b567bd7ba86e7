#include "benchaccessible.h"

#include <QAccessibleWidget>
#include <cmath>

#include "benchslider.h"
#include "benchpanel.h"

namespace ardemix {

namespace {

// A bench slider as a slider whose value is the readout beside it, as shown.
// Setting a value moves the slider by as many positions as the change asks
// (one at least), as the user's hand would, so the slider's handler runs.
class SliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SliderAccessible(BenchSlider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return slider()->reading().spoken;
        if (t == QAccessible::Description)
            return slider()->readingDescription();
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return slider()->reading().value; }
    void setCurrentValue(const QVariant& value) override
    {
        const double step = slider()->setPerStep();
        const double change = value.toDouble() - slider()->reading().value;
        if (step <= 0 || change == 0)
            return;
        long positions = std::lround(change / step);
        if (positions == 0)
            positions = change > 0 ? 1 : -1;
        slider()->setValue(static_cast<int>(slider()->value() + positions));
    }
    QVariant maximumValue() const override { return slider()->readingMaximum(); }
    QVariant minimumValue() const override { return 0.0; }
    // The readouts show two decimals.
    QVariant minimumStepSize() const override { return 0.01; }

private:
    BenchSlider* slider() const { return static_cast<BenchSlider*>(widget()); }
};

// A panel reads as its caption (a caption strip, a headline); one without a
// caption is a group, named by its accessible name when it has one.
class PanelAccessible : public QAccessibleWidget {
public:
    explicit PanelAccessible(BenchPanel* panel)
        : QAccessibleWidget(panel, panel->caption().isEmpty() ? QAccessible::Grouping : QAccessible::StaticText)
    {
    }

    QAccessible::Role role() const override
    {
        return panel()->caption().isEmpty() ? QAccessible::Grouping : QAccessible::StaticText;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && panel()->accessibleName().isEmpty())
            return panel()->caption().trimmed();
        return QAccessibleWidget::text(t);
    }

private:
    BenchPanel* panel() const { return static_cast<BenchPanel*>(widget()); }
};

QAccessibleInterface* BenchFactory(const QString&, QObject* object)
{
    if (auto* slider = dynamic_cast<BenchSlider*>(object))
        return new SliderAccessible(slider);
    if (auto* panel = qobject_cast<BenchPanel*>(object))
        return new PanelAccessible(panel);
    return nullptr;
}

}  // namespace

void InstallBenchAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(&BenchFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace ardemix
