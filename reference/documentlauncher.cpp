#include "documentlauncher.h"

#include <QDir>
#include <QProcess>

namespace ardemix {

namespace {
FileOpener& InstalledOpener()
{
    static FileOpener opener;
    return opener;
}

// The desktop's own opener, started directly with the path as its one
// argument: no shell ever parses the path.
void OpenWithXdgOpen(const QString& path)
{
    // The outcome is not examined: a missing opener or file changes nothing.
    static_cast<void>(QProcess::startDetached(QStringLiteral("xdg-open"), {path}));
}
}  // namespace

QString CurrentFolder() { return QDir::currentPath(); }

QString JoinStoredPath(const QString& folder, const QString& storedRelativePath)
{
    QString relative = storedRelativePath;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return folder + relative;
}

void SetFileOpener(FileOpener opener) { InstalledOpener() = std::move(opener); }

void OpenWithDefaultApplication(const QString& path)
{
    if (InstalledOpener())
        InstalledOpener()(path);
    else
        OpenWithXdgOpen(path);
}

void OpenDocument(const QString& storedRelativePath)
{
    OpenWithDefaultApplication(JoinStoredPath(CurrentFolder(), storedRelativePath));
}

}  // namespace ardemix
