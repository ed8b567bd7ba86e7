#pragma once
#include <QAbstractListModel>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QList>
#include <QString>

#include "fileoperations.h"

namespace ardemix {

// The items of one folder as the resources browser lists them: folders
// first, then files, each in the user's name order; hidden items left out.
// Every other entry is listed: names that are not valid UTF-8 (held as
// DecodeFileName makes them), dangling and looping links (as files).
// The folder is read at once, in one pass, on the calling thread, and is not
// watched: a change made elsewhere shows at the next read.
class FolderModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit FolderModel(QObject* parent = nullptr);

    // Shows `folder` and reads it. A folder that cannot be read gives an
    // empty list.
    void setFolder(const QString& folder);
    QString folder() const { return m_folder; }
    // Reads the shown folder again.
    void reread();

    // The item's name and path; ask kind() what it is, as QFileInfo's own
    // queries cannot reach every name.
    QFileInfo fileInfo(const QModelIndex& index) const;
    ItemKind kind(const QModelIndex& index) const;
    QModelIndex indexOfName(const QString& name) const;
    QStringList names() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Renames the item in place; never replaces another item.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    // Type-ahead: names starting with the typed text, ignoring the case of
    // ASCII letters.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits,
                          Qt::MatchFlags flags) const override;

signals:
    // A rename was refused or failed; the old name stays.
    void renameFailed(const QString& newName);

private:
    QString m_folder;
    struct Item {
        QFileInfo info;
        ItemKind kind;
    };
    QList<Item> m_items;
    QFileIconProvider m_icons;
};

// Equality of two texts without regard to the case of ASCII letters only.
bool EqualIgnoringAsciiCase(const QString& a, const QString& b);

}  // namespace ardemix
