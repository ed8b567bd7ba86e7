#pragma once
#include <QString>
#include <functional>
#include <string>

#include "catalogue.h"

namespace ardemix {

// The process's current folder as the system reports it now: no trailing
// separator except at the root "/". When the system cannot report it (the
// folder was deleted), the folder the program started in. Names that are not
// valid UTF-8 are kept as DecodeFileName holds them.
QString CurrentFolder();

// The folder the program started in, remembered when it started.
QString StartFolder();

// Joins a folder and a stored relative path written the Windows way
// ("\aide\cours\cours.htm"): the backslashes become '/', and the join is a
// plain concatenation (at the root "/" two separators follow each other).
QString JoinStoredPath(const QString& folder, const QString& storedRelativePath);

// Opens a local file with the user's default application. No shell sees
// the path, and the opener receives the file system's own bytes
// (EncodeFileName). The outcome is ignored.
using FileOpener = std::function<void(const QString& path)>;
// Tests record the paths asked for; an empty opener restores the desktop's.
void SetFileOpener(FileOpener opener);
void OpenWithDefaultApplication(const QString& path);

// Opens current folder + stored relative path with the default application.
void OpenDocument(const QString& storedRelativePath);

// The catalogue's documents in the stored form OpenDocument takes
// ("\\aide\\cours\\cours.htm"), relative to the current folder.
QString StoredDocumentPath(const std::string& catalogueRelativePath);
QString DocumentPath(BenchDocument document);
QString DataSheetPath(int motorIndex);

}  // namespace ardemix
