/*
 * Lists one folder as sorted rows and renames an item when its name is edited. reread() takes a
 * snapshot: the path and kind of each entry are stored together, sorted, and put in place of the
 * old rows; the lookups, data() and match() then answer from those rows without listing the folder
 * again. setData() changes the disk first and then only the one row. A read resets the model, so a
 * caller that wants to keep a selection must remember the name and find it again with
 * indexOfName().
 */
#include "foldermodel.h"

#include <QCollator>
#include <algorithm>
#include <dirent.h>

#include "fileoperations.h"

namespace ardemix {

namespace {
char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; }

bool StartsWithIgnoringAsciiCase(const QString& text, const QString& prefix)
{
    // The length test comes first so that a name shorter than the typed text is refused without
    // comparing.
    return text.size() >= prefix.size() && EqualIgnoringAsciiCase(text.left(prefix.size()), prefix);
}
}  // namespace

bool EqualIgnoringAsciiCase(const QString& a, const QString& b)
{
    // Folding ASCII letters never changes a length, so texts of different sizes cannot be equal.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i].unicode()) != AsciiLower(b[i].unicode()))
            return false;
    return true;
}

FolderModel::FolderModel(QObject* parent) : QAbstractListModel(parent) {}

void FolderModel::setFolder(const QString& folder)
{
    m_folder = folder;
    reread();
}

void FolderModel::reread()
{
    QCollator order;
    // Digits compare as numbers: "page2" comes before "page10".
    order.setNumericMode(true);
    order.setCaseSensitivity(Qt::CaseInsensitive);
    // The system's own listing: Qt's would skip what it cannot decode or
    // stat.
    QList<Item> items;
    const QByteArray folder = EncodeFileName(m_folder);
    if (DIR* listing = folder.isEmpty() ? nullptr : ::opendir(folder.constData())) {
        // The root already ends with a slash; without this test its items would be named "//etc"
        // instead of "/etc".
        const QString prefix = m_folder.endsWith(QLatin1Char('/')) ? m_folder : m_folder + QLatin1Char('/');
        while (const dirent* entry = ::readdir(listing)) {
            // This also drops "." and "..", which the system lists like other entries.
            if (entry->d_name[0] == '.')
                continue;
            const QString path = prefix + DecodeFileName(QByteArray(entry->d_name));
            items.append({QFileInfo(path), KindOfItem(path)});
        }
        ::closedir(listing);
    }
    std::sort(items.begin(), items.end(), [&order](const Item& a, const Item& b) {
        if (a.kind.isFolder != b.kind.isFolder)
            return a.kind.isFolder;
        const int byName = order.compare(a.info.fileName(), b.info.fileName());
        // Names that the collator holds equal, such as "Note" and "note", fall back to code unit
        // order, so the result does not depend on the order in which the system lists them.
        return byName != 0 ? byName < 0 : a.info.fileName() < b.info.fileName();
    });
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
}

QFileInfo FolderModel::fileInfo(const QModelIndex& index) const
{
    // An index outside the rows gives an empty QFileInfo, which callers recognise by its empty
    // path.
    return index.isValid() && index.row() < m_items.size() ? m_items[index.row()].info : QFileInfo();
}

ItemKind FolderModel::kind(const QModelIndex& index) const
{
    return index.isValid() && index.row() < m_items.size() ? m_items[index.row()].kind : ItemKind();
}

QModelIndex FolderModel::indexOfName(const QString& name) const
{
    for (qsizetype row = 0; row < m_items.size(); ++row)
        if (m_items[row].info.fileName() == name)
            return index(int(row));
    return {};
}

QStringList FolderModel::names() const
{
    QStringList names;
    for (const Item& item : m_items)
        names.append(item.info.fileName());
    return names;
}

int FolderModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_items.size()); }

QVariant FolderModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const Item& item = m_items[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return item.info.fileName();
    case Qt::DecorationRole:
        // The stored kind decides, so a link to a folder gets the folder icon as well.
        return item.kind.isFolder ? m_icons.icon(QAbstractFileIconProvider::Folder) : m_icons.icon(item.info);
    default:
        return {};
    }
}

Qt::ItemFlags FolderModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
}

bool FolderModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_items.size())
        return false;
    const QFileInfo item = m_items[index.row()].info;
    const QString newName = value.toString();
    // An unchanged name counts as success and never reaches the disk, where the target would be
    // refused as existing.
    if (newName == item.fileName())
        return true;
    const QString folder = item.absolutePath();
    const QString target = folder.endsWith(QLatin1Char('/')) ? folder + newName : folder + QLatin1Char('/') + newName;
    // The name is checked before the rename, as a separator in it would make the target lie in
    // another folder. On failure the row is left untouched.
    if (!IsValidItemName(newName) || !RenameWithoutReplacing(item.absoluteFilePath(), target)) {
        emit renameFailed(newName);
        return false;
    }
    // The item keeps its place until the folder is read again.
    m_items[index.row()] = {QFileInfo(target), KindOfItem(target)};
    emit dataChanged(index, index);
    return true;
}

QModelIndexList FolderModel::match(const QModelIndex& start, int role, const QVariant& value, int hits,
                                   Qt::MatchFlags flags) const
{
    const QString typed = value.toString();
    if (role != Qt::DisplayRole || !(flags & Qt::MatchStartsWith) || typed.isEmpty())
        return QAbstractListModel::match(start, role, value, hits, flags);
    QModelIndexList found;
    const int count = rowCount();
    const int first = start.isValid() ? start.row() : 0;
    // With 5 rows and a start at row 3, wrapping visits 3, 4, 0, 1, 2; without it only 3 and 4 are
    // visited. An empty model gives no steps, so the modulo below never divides by zero.
    const int rows = (flags & Qt::MatchWrap) ? count : count - first;
    for (int step = 0; step < rows && (hits < 0 || found.size() < hits); ++step) {
        const int row = (first + step) % count;
        if (StartsWithIgnoringAsciiCase(m_items[row].info.fileName(), typed))
            found.append(index(row));
    }
    return found;
}

}  // namespace ardemix
