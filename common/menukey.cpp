#include "menukey.h"

#include <QMainWindow>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QShortcut>

namespace ardemix {

void AddMenuKey(QMainWindow& window)
{
    auto* key = new QShortcut(QKeySequence(Qt::Key_F10), &window);
    QObject::connect(key, &QShortcut::activated, &window, [&window] {
        QMenuBar* bar = window.menuBar();
        if (!bar->actions().isEmpty())
            bar->setActiveAction(bar->actions().constFirst());
    });
}

namespace {

constexpr const char* kServedItem = "ardemixMenuItem";

// The letter as typed on the keyboard: lower case, without its accent.
QChar PlainLetter(QChar c)
{
    const QString decomposed = QString(c).normalized(QString::NormalizationForm_D);
    return decomposed.isEmpty() ? QChar() : decomposed.front().toLower();
}

QChar FreeLetter(const QString& caption, const QString& taken)
{
    QString candidates;
    for (const QString& word : caption.split(QRegularExpression(QStringLiteral("[\\s'’]+")), Qt::SkipEmptyParts))
        if (word.size() >= 3)
            candidates += word.front();
    candidates += caption;
    for (const QChar c : candidates) {
        const QChar letter = PlainLetter(c);
        if (letter >= QLatin1Char('a') && letter <= QLatin1Char('z') && !taken.contains(letter))
            return letter;
    }
    return {};
}

}  // namespace

void AddMenuAccelerators(QMainWindow& window)
{
    QMenuBar* bar = window.menuBar();
    // Items added to the bar later get theirs on a later call.
    QString taken;
    QList<const QAction*> served;
    for (const QShortcut* key : window.findChildren<QShortcut*>(Qt::FindDirectChildrenOnly))
        if (const auto* item = key->property(kServedItem).value<const QAction*>()) {
            taken += key->key().toString().back().toLower();
            served.append(item);
        }
    for (QAction* item : bar->actions()) {
        if (served.contains(item))
            continue;
        const QChar letter = FreeLetter(item->text(), taken);
        if (letter.isNull())
            continue;
        taken += letter;
        auto* key = new QShortcut(QKeySequence(QStringLiteral("Alt+") + letter.toUpper()), &window);
        key->setProperty(kServedItem, QVariant::fromValue(static_cast<const QAction*>(item)));
        QObject::connect(key, &QShortcut::activated, bar, [bar, item] {
            if (item->menu() != nullptr)
                bar->setActiveAction(item);
            else
                item->trigger();
        });
    }
}

}  // namespace ardemix
