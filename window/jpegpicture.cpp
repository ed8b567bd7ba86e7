#include "jpegpicture.h"

#include "handlererror.h"
#include "jpegdecoder.h"

#include <QFile>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace ardemix {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

[[noreturn]] void CannotOpen(const QString& path)
{
    throw HandlerError((QStringLiteral("Impossible d'ouvrir le fichier ") + path).toStdString());
}

}  // namespace

QImage LoadPicture(const QString& path)
{
    // Without O_NONBLOCK, open() on a FIFO waits for a writer, for good if
    // none comes. Only a regular file is read: a folder, a FIFO or a device
    // holds no picture. O_NONBLOCK changes nothing for a regular file's reads.
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        CannotOpen(path);
    struct stat info {};
    std::FILE* stream = nullptr;
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) ||
        (stream = fdopen(descriptor, "rb")) == nullptr) {
        ::close(descriptor);
        CannotOpen(path);
    }
    const std::unique_ptr<std::FILE, FileCloser> file(stream);

    QImage image;
    const int error = DecodeJpeg(file.get(), [&image](int width, int height) {
        image = QImage(width, height, QImage::Format_RGB888);
        if (image.isNull())
            return RgbRows{};
        return RgbRows{image.bits(), static_cast<std::size_t>(image.bytesPerLine())};
    });
    // An empty file is no error: it shows nothing.
    if (error == JpegEmptyInputError())
        return QImage();
    if (error != 0)
        throw HandlerError("Erreur JPEG #" + std::to_string(error));
    return image;
}

}  // namespace ardemix
