#pragma once
#include <QString>

// File operations of the resources browser. None of them ever replaces or
// removes an existing item: nothing is lost in that window.
namespace ardemix {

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
// free name. Returns the new item's path, or an empty text when the copy is
// refused (a folder into itself) or fails.
QString CopyIntoFolder(const QString& source, const QString& folder);

}  // namespace ardemix
