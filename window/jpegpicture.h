#pragma once
#include <QImage>
#include <QString>

namespace ardemix {

// Loads a JPEG picture for the picture area, decoded by libjpeg-turbo.
// Throws HandlerError "Impossible d'ouvrir le fichier <path>" when the file
// cannot be opened for reading or is not a regular file (a FIFO is refused
// without waiting for a writer), and "Erreur JPEG #<n>" with libjpeg's own
// error number when it cannot be decoded (or announces a picture too large
// to show, or has more scans than allowed). A zero-byte file is no error: it
// gives a null image, which leaves the picture area empty. The extension is
// not consulted: every path the program passes ends in .jpg.
QImage LoadPicture(const QString& path);

}  // namespace ardemix
