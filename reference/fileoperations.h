#pragma once
#include <QByteArray>
#include <QString>

// File operations of the resources browser. None of them ever replaces or
// removes an existing item: nothing is lost in that window.
//
// Paths are the file system's bytes. Qt decodes a name that is not valid
// UTF-8 with replacement characters, which names another file; so every
// path here is held in a QString by DecodeFileName, which keeps each stray
// byte as an unpaired surrogate, and reaches the system through
// EncodeFileName and the system's own calls.
namespace ardemix {

// The text of a file name or path: its UTF-8, with each byte that is not
// part of valid UTF-8 kept as the unpaired surrogate U+DC80..U+DCFF.
QString DecodeFileName(const QByteArray& bytes);
// The bytes of a name made by DecodeFileName; for every other text, UTF-8.
QByteArray EncodeFileName(const QString& name);

// What lstat and stat tell of a path (a link is described by what it
// points to, when it points anywhere).
struct ItemKind {
    bool exists = false;  // the item itself, also a dangling link
    bool isFolder = false;
    bool isLink = false;
};
ItemKind KindOfItem(const QString& path);
bool IsFolder(const QString& path);

// A name that the user may give an item: not empty, not "." or "..", and
// without a path separator.
bool IsValidItemName(const QString& name);

// Renames `from` to `to`, refusing when `to` exists already (the system's
// rename would silently replace it). False when refused or failed.
bool RenameWithoutReplacing(const QString& from, const QString& to);

// A name that nothing in `folder` uses: `name` itself when free, else
// "name - copie.ext", then "name - copie (2).ext" and so on.
QString FreeNameIn(const QString& folder, const QString& name);

// Copies a file, or a folder with everything in it, into `folder` under a
// free name. Links inside a folder are copied as links, their target
// unchanged. A folder is built under a temporary name beside its final one
// and renamed into place once complete; a failed copy leaves nothing behind.
// Returns the new item's path, or an empty text when the copy is refused (a
// folder into itself) or fails.
QString CopyIntoFolder(const QString& source, const QString& folder);

// Moves an item to the user's trash as the desktop's trash convention
// describes it (a "files" folder, and an "info" folder holding one
// .trashinfo file per item with its original path and deletion date): the
// home trash for an item on the home trash's device, else the
// ".Trash-<uid>" folder at the top of the item's device. False when the
// trash cannot take it; the item is then where it was.
bool MoveToTrash(const QString& path);

// The home trash: $XDG_DATA_HOME/Trash, or ~/.local/share/Trash; empty
// without either a data folder or a home folder.
QString HomeTrashFolder();

}  // namespace ardemix
