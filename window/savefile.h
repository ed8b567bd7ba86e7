#pragma once
#include <QByteArray>
#include <QString>

namespace ardemix {

// Writes `bytes` as the whole content of the file at `path`. The file is
// replaced only once every byte is written and committed; on any failure
// (a write cut short on a full disk included) the previous file stays as it
// was, or there is none, and WriteFailed is raised with the system's reason.
void SaveBytes(const QString& path, const QByteArray& bytes);

// Raises HandlerError "Impossible d'écrire le fichier <path> : <reason>".
[[noreturn]] void WriteFailed(const QString& path, const QString& reason);

// The reason shown for a system error number (errno) met while writing a
// file, in French.
QString FileErrorReason(int error);

}  // namespace ardemix
