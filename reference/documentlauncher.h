#pragma once
#include <QString>
#include <functional>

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

// The ten documents of the menus, relative to the current folder.
namespace DocumentPaths {
inline const QString Crouzet = QStringLiteral("\\aide\\crouzet\\moteur crouzet.htm");
inline const QString Maxon = QStringLiteral("\\aide\\maxon\\moteur maxon.htm");
inline const QString Mabuchi = QStringLiteral("\\aide\\mabuchi\\moteur mabuchi.htm");
inline const QString Course = QStringLiteral("\\aide\\cours\\cours.htm");
inline const QString MaxonTechnology = QStringLiteral("\\aide\\maxon\\Doc techno.htm");
inline const QString BrakeGeneral = QStringLiteral("\\aide\\frein\\g\u00e9n\u00e9ralit\u00e9s.htm");
inline const QString BrakeMagtrol = QStringLiteral("\\aide\\frein\\frein Magtrol HD400.htm");
inline const QString Supply = QStringLiteral("\\aide\\alimentation\\ps5016.htm");
inline const QString Assignment = QStringLiteral("\\aide\\travail\\travail.htm");
inline const QString Contents = QStringLiteral("\\aide\\index.htm");
}  // namespace DocumentPaths

}  // namespace ardemix
