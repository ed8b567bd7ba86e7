/*
 * Asks for a report's authors in a modal form and builds export file names; neither function keeps
 * any state, so the caller holds the last answer and passes it back in.
 */
#include "studentsdialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "messages.h"
#include "windowplacement.h"

namespace ardemix {

std::optional<ReportAuthors> AskReportAuthors(QWidget* parent, const ReportAuthors& before)
{
    // The dialog lives on the stack and owns the widgets created below, so the texts must be
    // copied out before the function returns.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("ReportAuthors"));
    dialog.setWindowTitle(QStringLiteral("Compte rendu"));
    CentreOnFirstShowing(dialog);
    auto* form = new QFormLayout(&dialog);
    auto* intro = new QLabel(QStringLiteral("Ces renseignements figurent sur le compte rendu ; ils sont gardés "
                                            "jusqu'à la fermeture du programme."),
                             &dialog);
    intro->setWordWrap(true);
    form->addRow(intro);
    auto* names = new QLineEdit(before.names, &dialog);
    names->setObjectName(QStringLiteral("AuthorNames"));
    auto* group = new QLineEdit(before.group, &dialog);
    group->setObjectName(QStringLiteral("AuthorClass"));
    // The ampersand makes an Alt shortcut; the form layout ties the label to its field, so the
    // shortcut moves the focus there.
    form->addRow(QStringLiteral("&Noms des élèves :"), names);
    form->addRow(QStringLiteral("&Classe :"), group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.setMinimumWidth(420);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // OK with both fields blank still returns a value, whose known() is false; cancelling is what
    // returns none.
    return ReportAuthors{names->text().trimmed(), group->text().trimmed()};
}

QString ProposedFileName(const QString& what, std::uint32_t benchNumber, const QDate& date, const QString& extension)
{
    // The ISO form puts the year first, so names that differ only by date sort by day.
    return QString::fromStdString(ExportFileName(what.toStdString(), benchNumber, date.toString(Qt::ISODate).toStdString(),
                                                 extension.toStdString()));
}

}  // namespace ardemix
