/*
 * Builds a window of read-only rows about one item and shows it without waiting for it to close.
 * Helpers turn the item's QFileInfo into the texts for kind, size and permissions; these are
 * computed once, so an open window does not follow later changes on disk.
 */
#include "propertiesdialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

#include "formlayout.h"
#include "windowplacement.h"

namespace ardemix {

namespace {
QString KindOf(const QFileInfo& item)
{
    if (item.isDir())
        return QStringLiteral("Dossier");
    // The type's description comes from the MIME database, which looks at the name and, where
    // needed, the content; a type without a description is called a plain file.
    const QString comment = QMimeDatabase().mimeTypeForFile(item).comment();
    return comment.isEmpty() ? QStringLiteral("Fichier") : comment;
}

QString SizeOf(const QFileInfo& item)
{
    const QLocale locale;
    if (item.isDir()) {
        const QDir folder(item.absoluteFilePath());
        // Only direct children are counted, not what lies deeper. Hidden entries are left out,
        // because the filter does not ask for them.
        const qsizetype count = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
        // Zero and one both take the singular, as French requires.
        return count < 2 ? QStringLiteral("%1 élément").arg(count)
                         : QStringLiteral("%1 éléments").arg(locale.toString(count));
    }
    const qint64 bytes = item.size();
    const QString exact = bytes < 2 ? QStringLiteral("%1 octet").arg(bytes)
                                    : QStringLiteral("%1 octets").arg(locale.toString(bytes));
    if (bytes < 1024)
        return exact;
    // Units are steps of 1024: 1536 bytes is rounded to 1.5 of the first unit, with the exact
    // count following in brackets. Below 1024 the exact count stands alone.
    const QString rounded = locale.formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
    return QStringLiteral("%1 (%2)").arg(rounded, exact);
}

QString PermissionsOf(const QFileInfo& item)
{
    const QFile::Permissions p = item.permissions();
    QString text;
    // Three passes of three letters give the usual nine: a file that its owner may read and write
    // and others only read shows "rw-r--r--".
    for (const auto& [read, write, exec] : {std::tuple{QFile::ReadOwner, QFile::WriteOwner, QFile::ExeOwner},
                                            std::tuple{QFile::ReadGroup, QFile::WriteGroup, QFile::ExeGroup},
                                            std::tuple{QFile::ReadOther, QFile::WriteOther, QFile::ExeOther}}) {
        text += QLatin1Char(p.testFlag(read) ? 'r' : '-');
        text += QLatin1Char(p.testFlag(write) ? 'w' : '-');
        text += QLatin1Char(p.testFlag(exec) ? 'x' : '-');
    }
    // Both values go in with one arg() call, so a percent sign in one of them is not taken for a
    // placeholder.
    return QStringLiteral("%1 (propriétaire : %2)").arg(text, item.owner());
}
}  // namespace

QDialog* ShowPropertiesDialog(const QFileInfo& item, QWidget* parent)
{
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("PropertiesDialog"));
    // The dialog deletes itself once closed, so the returned pointer must not be used after that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFont(EightPointFont());
    dialog->setWindowTitle(QStringLiteral("Propriétés de %1").arg(item.fileName()));
    CentreOnFirstShowing(*dialog);

    auto* form = new QFormLayout;
    const auto addRow = [dialog, form](const char* name, const QString& caption, const QString& value) {
        auto* label = new QLabel(value, dialog);
        // Names and paths are shown as written, never read as markup.
        label->setTextFormat(Qt::PlainText);
        // The name is how a row's value label can be found from outside, so it is part of the
        // interface.
        label->setObjectName(QString::fromLatin1(name));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(caption, label);
    };
    addRow("name", QStringLiteral("Nom :"), item.fileName());
    addRow("kind", QStringLiteral("Type :"), KindOf(item));
    addRow("size", QStringLiteral("Taille :"), SizeOf(item));
    addRow("location", QStringLiteral("Emplacement :"), QDir::toNativeSeparators(item.absolutePath()));
    addRow("modified", QStringLiteral("Modifié le :"),
           QLocale().toString(item.lastModified(), QLocale::ShortFormat));
    addRow("permissions", QStringLiteral("Autorisations :"), PermissionsOf(item));

    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* close = buttons->addButton(QStringLiteral("Fermer"), QDialogButtonBox::AcceptRole);
    close->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);

    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // show() returns at once, and several of these windows can be open together.
    dialog->show();
    return dialog;
}

}  // namespace ardemix
