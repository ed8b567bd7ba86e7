#include "documentlauncher.h"

#include <QStandardPaths>
#include <cerrno>
#include <climits>
#include <sys/wait.h>
#include <unistd.h>

#include "fileoperations.h"

namespace ardemix {

namespace {
FileOpener& InstalledOpener()
{
    static FileOpener opener;
    return opener;
}

// The current folder's bytes, or empty when the system cannot tell it.
QByteArray WorkingFolderBytes()
{
    QByteArray folder(PATH_MAX, '\0');
    while (::getcwd(folder.data(), size_t(folder.size())) == nullptr) {
        if (errno != ERANGE)
            return {};
        folder.resize(folder.size() * 2);
    }
    folder.truncate(qstrlen(folder.constData()));
    return folder;
}

QByteArray FolderAtStart()
{
    QByteArray folder = WorkingFolderBytes();
    if (!folder.isEmpty())
        return folder;
    // Started in a folder already deleted: the system still names it.
    folder.resize(PATH_MAX);
    const ssize_t length = ::readlink("/proc/self/cwd", folder.data(), size_t(folder.size()));
    folder.truncate(length < 0 ? 0 : length);
    if (folder.endsWith(" (deleted)"))
        folder.chop(10);
    // Unknown: a relative folder, which resolves to nothing in a deleted one.
    return folder.startsWith('/') ? folder : QByteArray(".");
}

// Read while the program starts, before anything can change it.
const QByteArray kStartFolder = FolderAtStart();

// The desktop's own opener, started directly with the path's bytes as its
// one argument: no shell ever parses the path. It is detached through an
// intermediate child, which exits at once, so no finished opener lingers.
void OpenWithXdgOpen(const QString& path)
{
    // The outcome is not examined: a missing opener or file changes nothing.
    const QByteArray program = QStandardPaths::findExecutable(QStringLiteral("xdg-open")).toLocal8Bit();
    if (program.isEmpty())
        return;
    QByteArray file = EncodeFileName(path);
    char* argv[] = {const_cast<char*>("xdg-open"), file.data(), nullptr};
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        if (::fork() == 0) {
            ::execve(program.constData(), argv, environ);
            ::_exit(127);
        }
        ::_exit(0);
    }
    if (child > 0)
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
}
}  // namespace

QString StartFolder() { return DecodeFileName(kStartFolder); }

QString CurrentFolder()
{
    const QByteArray folder = WorkingFolderBytes();
    return folder.isEmpty() ? StartFolder() : DecodeFileName(folder);
}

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

QString StoredDocumentPath(const std::string& catalogueRelativePath)
{
    QString stored = QLatin1Char('\\') + QString::fromStdString(catalogueRelativePath);
    stored.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return stored;
}

QString DocumentPath(BenchDocument document) { return StoredDocumentPath(Document(document).Path); }

QString DataSheetPath(int motorIndex) { return StoredDocumentPath(Motor(motorIndex).Document); }

}  // namespace ardemix
