#include "fileoperations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace ardemix {

namespace {
constexpr QDir::Filters kEverything = QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot;

bool CopyEntry(const QFileInfo& source, const QString& target, bool followLink)
{
    // Links inside a copied folder stay links, so a link loop cannot make
    // the copy endless.
    if (!followLink && source.isSymLink())
        return QFile::link(source.symLinkTarget(), target);
    if (source.isDir()) {
        if (!QDir().mkdir(target))
            return false;
        const QDir folder(source.absoluteFilePath());
        for (const QFileInfo& child : folder.entryInfoList(kEverything, QDir::Name))
            if (!CopyEntry(child, target + QLatin1Char('/') + child.fileName(), false))
                return false;
        return true;
    }
    // QFile::copy refuses an existing target.
    return QFile::copy(source.absoluteFilePath(), target);
}
}  // namespace

bool IsValidItemName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

bool RenameWithoutReplacing(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the no-replace flag: test, then rename.
    struct stat existing;
    if (::lstat(target.constData(), &existing) == 0 || errno != ENOENT)
        return false;
    return std::rename(source.constData(), target.constData()) == 0;
}

QString FreeNameIn(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    if (!QFileInfo(dir.filePath(name)).exists() && !QFileInfo(dir.filePath(name)).isSymLink())
        return name;
    QString stem = name;
    QString suffix;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0 && !QFileInfo(dir.filePath(name)).isDir()) {
        stem = name.left(dot);
        suffix = name.mid(dot);
    }
    for (int n = 1;; ++n) {
        const QString copy = n == 1 ? QStringLiteral("%1 - copie%2").arg(stem, suffix)
                                    : QStringLiteral("%1 - copie (%2)%3").arg(stem, QString::number(n), suffix);
        const QFileInfo candidate(dir.filePath(copy));
        if (!candidate.exists() && !candidate.isSymLink())
            return copy;
    }
}

QString CopyIntoFolder(const QString& source, const QString& folder)
{
    const QFileInfo item(source);
    if (!item.exists())
        return {};
    if (item.isDir()) {
        const QString from = item.canonicalFilePath() + QLatin1Char('/');
        const QString into = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/');
        if (into.startsWith(from))
            return {};
    }
    const QString target = QDir(folder).filePath(FreeNameIn(folder, item.fileName()));
    return CopyEntry(item, target, true) ? target : QString();
}

}  // namespace ardemix
