#include "savefile.h"

#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>

#include "errorbox.h"
#include "systemerror.h"

namespace ardemix {

namespace {

// The save has failed at the step just run: the reason is the error number
// that step left, read before anything else can change it.
[[noreturn]] void StepFailed(QSaveFile& file, const QString& path, int error)
{
    file.cancelWriting();
    WriteFailed(path, FileErrorReason(error));
}

}  // namespace

QString FileErrorReason(int error)
{
    // Creating a file, the only missing thing can be its folder; no number at
    // all means the write stopped without the system saying why.
    if (error == ENOENT)
        return QStringLiteral("Le dossier n'existe pas");
    if (error == 0)
        return QStringLiteral("Erreur d'écriture inconnue");
    return QString::fromStdString(SystemErrorReason(error));
}

void WriteFailed(const QString& path, const QString& reason)
{
    throw HandlerError(QStringLiteral("Impossible d'écrire le fichier %1 : %2").arg(path, reason).toStdString());
}

void SaveBytes(const QString& path, const QByteArray& bytes)
{
    // QSaveFile refuses a folder without an error number of its own.
    if (QFileInfo(path).isDir())
        WriteFailed(path, FileErrorReason(EISDIR));
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        StepFailed(file, path, errno);
    // A full disk can take part of a write and return the shorter count
    // with no error set: only the count tells. What QSaveFile kept in its
    // buffer reaches the disk at flush(), checked the same way.
    errno = 0;
    if (file.write(bytes) != bytes.size())
        StepFailed(file, path, errno);
    errno = 0;
    if (!file.flush())
        StepFailed(file, path, errno);
    // After a failed commit errorString() is empty; errno still holds why.
    errno = 0;
    if (!file.commit())
        WriteFailed(path, FileErrorReason(errno));
}

}  // namespace ardemix
