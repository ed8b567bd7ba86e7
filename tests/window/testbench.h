#pragma once
// A bench window for the tests: all four instrument errors 0, so that the
// readings are the model's own values, and every handler, solve, refresh and
// picture load recorded in order.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStringList>
#include <QTest>

#include "benchwindow.h"
#include "benchpanel.h"

namespace ardemix::uitest {

class TestBench {
public:
    TestBench() : m_form([] { return 0; })
    {
        m_form.setHandlerTrace([this](const QString& step) { m_steps.append(step); });
    }

    BenchWindow& form() { return m_form; }
    const TBenchState& bench() const { return m_form.bench(); }

    template <class T>
    T* find(const QString& name)
    {
        T* child = m_form.findChild<T*>(name);
        if (child == nullptr)
            qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
        return child;
    }
    BenchPanel* panel(const QString& name) { return find<BenchPanel>(name); }
    QScrollBar* slider(const QString& name) { return find<QScrollBar>(name); }
    QRadioButton* radio(const QString& name) { return find<QRadioButton>(name); }
    QString text(const QString& readout) { return find<QLineEdit>(readout)->text(); }

    // A menu command chosen by the user.
    void choose(const QString& command) { find<QAction>(command)->trigger(); }

    // The steps recorded since the last call.
    QStringList takeSteps()
    {
        QStringList taken;
        taken.swap(m_steps);
        return taken;
    }

    // Runs a few user actions written as words: a menu command's name,
    // "ScrollBarN=position" for a slider moved by the user, or a radio
    // button's name for a click on it.
    void perform(const QString& actions)
    {
        for (const QString& action : actions.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (action.startsWith(QLatin1String("ScrollBar"))) {
                const QStringList parts = action.split(QLatin1Char('='));
                slider(parts[0])->setValue(parts[1].toInt());
            } else if (action.startsWith(QLatin1String("RadioButton"))) {
                radio(action)->click();
            } else {
                choose(action);
            }
        }
    }

private:
    BenchWindow m_form;
    QStringList m_steps;
};

}  // namespace ardemix::uitest
