#include "jpegpicture.h"

#include "handlererror.h"
#include "jpegdecoder.h"

#include <QFile>
#include <cstdio>
#include <memory>
#include <sys/stat.h>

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
    const std::unique_ptr<std::FILE, FileCloser> file(
        std::fopen(QFile::encodeName(path).constData(), "rb"));
    if (!file)
        CannotOpen(path);
    // A folder opens for reading here but holds no file to read.
    struct stat info {};
    if (fstat(fileno(file.get()), &info) != 0 || S_ISDIR(info.st_mode))
        CannotOpen(path);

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
