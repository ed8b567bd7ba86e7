#pragma once
#include <QImage>
#include <QString>

namespace ardemix {

// Loads a JPEG picture for the picture area, decoded by libjpeg-turbo.
// Throws HandlerError "Impossible d'ouvrir le fichier <path>" when the file
// cannot be opened for reading, and "Erreur JPEG #<n>" with libjpeg's own
// error number when it cannot be decoded (or announces a picture too large
// to show). A zero-byte file is no error: it gives a null image, which
// leaves the picture area empty. The extension is not consulted: every path
// the program passes ends in .jpg.
QImage LoadPicture(const QString& path);

}  // namespace ardemix
