/*
 * Turns an errno value into a French sentence through a single switch. It reads its argument and
 * not errno itself, so a caller can save the number at once and ask for the words later.
 */
#include "systemerror.h"

#include <cerrno>

namespace ardemix {

std::string SystemErrorReason(int error)
{
    switch (error) {
    case EPERM: return "Opération non permise";
    case EACCES: return "Permission refusée";
    case ENOENT: return "Le fichier ou le dossier n'existe pas";
    case EIO: return "Erreur d'entrée-sortie";
    case ENXIO:
    case ENODEV: return "Le périphérique n'existe pas";
    case EBADF: return "Le descripteur de fichier est fermé";
    // On Linux EWOULDBLOCK has this same value; a case of its own would be a duplicate label and
    // would not compile.
    case EAGAIN: return "La ressource est momentanément indisponible";
    case ENOMEM: return "Mémoire insuffisante";
    case EBUSY: return "Le périphérique ou la ressource est occupé";
    case EEXIST: return "Le fichier existe déjà";
    case EXDEV: return "Le lien entre deux systèmes de fichiers est impossible";
    case ENOTDIR: return "Un élément du chemin n'est pas un dossier";
    case EISDIR: return "C'est un dossier";
    case EINVAL: return "Argument invalide";
    // ENFILE is the limit of the whole system, EMFILE that of the process; both read the same.
    case ENFILE:
    case EMFILE: return "Trop de fichiers ouverts";
    case ETXTBSY: return "Le fichier est en cours d'utilisation";
    case EFBIG: return "Le fichier dépasse la taille permise";
    case ENOSPC: return "Il n'y a plus de place sur le périphérique";
    case ESPIPE: return "Positionnement impossible dans ce fichier";
    case EROFS: return "Le système de fichiers est en lecture seule";
    case EMLINK: return "Trop de liens";
    case EPIPE: return "Le tube est fermé à l'autre bout";
    case ENAMETOOLONG: return "Le nom est trop long";
    case ENOTEMPTY: return "Le dossier n'est pas vide";
    case ELOOP: return "Trop de liens symboliques dans le chemin";
#ifdef EDQUOT  // not a Windows error
    case EDQUOT: return "Le quota d'espace disque est dépassé";
#endif
    case EINTR: return "Appel système interrompu";
    // The same number as EOPNOTSUPP on Linux, so this text serves both.
    case ENOTSUP: return "Opération non prise en charge";
    case ETIMEDOUT: return "Le délai d'attente est dépassé";
    // The number stays in the text so that it can be looked up; 0, which is no error, also ends
    // here.
    default: return "Erreur système n° " + std::to_string(error);
    }
}

}  // namespace ardemix
