/*
 * Builds a small modal dialog of three remarks with an OK and a cancel button at fixed places.
 * Both buttons end in done() with the class's own result codes, and each new showing puts the
 * focus back on OK.
 */
#include "helpdialog.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "formlayout.h"
#include "windowplacement.h"

namespace ardemix {

HelpDialog::HelpDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("OKBottomDlg"));
    setWindowTitle(QStringLiteral("remarques sur les rubriques d'aide."));
    setFont(EightPointFont());
    setModal(true);
    setFixedSize(332, 214);
    // Closing this dialog never counts as closing the application's last window.
    setAttribute(Qt::WA_QuitOnClose, false);
    CentreOnFirstShowing(*this);

    PlaceLabel(this, QStringLiteral("Label1"),
               QStringLiteral("- Les rubriques d'aide font appel à des fichiers HTML."), {8, 48, 251, 13});
    PlaceLabel(this, QStringLiteral("Label2"),
               QStringLiteral("- Les rubriques d'aide nécessitent un logiciel de navigation internet"),
               {8, 80, 312, 13});
    PlaceLabel(this, QStringLiteral("Label3"),
               QStringLiteral("- Les rubriques d'aide peuvent déclencher votre firewall"), {8, 112, 260, 13});

    QPushButton* ok = PlaceButton(this, QStringLiteral("OKBtn"), QStringLiteral("OK"), {79, 180, 75, 25});
    QPushButton* cancel =
        PlaceButton(this, QStringLiteral("CancelBtn"), QStringLiteral("Annuler"), {159, 180, 75, 25});
    ok->setDefault(true);
    setTabOrder(ok, cancel);
    // QDialog's own accept and reject codes are 1 and 0; done() is called directly so that
    // cancelling gives 2 instead.
    connect(ok, &QPushButton::clicked, this, [this] { done(kResultOk); });
    connect(cancel, &QPushButton::clicked, this, &HelpDialog::reject);
    // Must follow the last placed child, as only existing children are measured.
    GrowToFit(*this);
}

// Escape, "Annuler" and the close box all end here.
void HelpDialog::reject() { done(kResultCancel); }

void HelpDialog::showEvent(QShowEvent* event)
{
    // The button is found by the object name given in the constructor, so both must change
    // together. Spontaneous events, such as restoring a minimised window, leave the focus alone.
    QDialog::showEvent(event);
    // Each showing starts on the first button of the tab order.
    if (!event->spontaneous())
        findChild<QPushButton*>(QStringLiteral("OKBtn"))->setFocus();
}

}  // namespace ardemix
