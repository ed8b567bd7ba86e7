#include "aboutbox.h"

#include <QApplication>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "formlayout.h"
#include "programicon.h"
#include "windowplacement.h"

namespace ardemix {

const QString AboutBox::kCreditLine = QStringLiteral("Réalisation : équipe Ardemix");
const QString AboutBox::kContactLine = QStringLiteral("ardemix@example.org");

AboutBox::AboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("A propos"));
    setFont(EightPointFont());
    setModal(true);
    setFixedSize(298, 213);
    // Closing the main window ends the program even if this one is around.
    setAttribute(Qt::WA_QuitOnClose, false);
    CentreOnFirstShowing(*this);

    // Lowered outer and raised inner bevel: an etched frame.
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    panel->setGeometry(8, 8, 281, 161);

    // The panel's controls are placed relative to the panel.
    auto* icon = new QLabel(panel);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    icon->setGeometry(24, 16, 32, 32);
    icon->setScaledContents(true);
    icon->setAlignment(Qt::AlignCenter);

    PlaceLabel(panel, QStringLiteral("ProductName"), QStringLiteral("Ardemix, version 1.0"), {88, 16, 132, 13});
    PlaceLabel(panel, QStringLiteral("Label2"), QStringLiteral("du 10/12/2004"), {88, 32, 73, 13});
    PlaceLabel(panel, QStringLiteral("CreditLabel"), kCreditLine, {8, 80, 159, 13});
    QLabel* contact = PlaceLabel(panel, QStringLiteral("Label1"), kContactLine, {8, 104, 132, 13}, true);
    // Blue as designed; on a dark desktop palette a light blue, which reads
    // on the dark window as the designed one does on the light.
    QPalette blue = contact->palette();
    const bool dark = blue.color(QPalette::Window).lightness() < 128;
    blue.setColor(QPalette::WindowText, dark ? QColor(128, 170, 255) : QColor(0, 0, 255));
    contact->setPalette(blue);
    PlaceLabel(panel, QStringLiteral("Comments"), QStringLiteral("pour commentaires et informations......"),
               {8, 120, 178, 13}, true);

    QPushButton* ok = PlaceButton(this, QStringLiteral("OKButton"), QStringLiteral("OK"), {111, 180, 75, 25});
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    GrowToFit(*this);
}

void AboutBox::showEvent(QShowEvent* event)
{
    // The application's icon may be set after the box is made; without one,
    // the program's own.
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = ProgramIcon();
    findChild<QLabel*>(QStringLiteral("ProgramIcon"))->setPixmap(icon.pixmap(32, 32));
    QDialog::showEvent(event);
}

void AboutBox::keyPressEvent(QKeyEvent* event)
{
    // The box has no cancel button, so Escape does not close it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace ardemix
