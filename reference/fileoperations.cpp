/*
 * Copies, renames and trashes files through system calls on the raw bytes of their names. The
 * public functions turn a QString into bytes with EncodeFileName, hand these to the helpers above
 * them, and turn resulting paths back with DecodeFileName, so a name that is not valid UTF-8 still
 * reaches the right file. Nothing is remembered between calls. Failure comes back as false or an
 * empty result; within the file errno tells some callers why, so it must be read before another
 * system call changes it.
 */
#include "fileoperations.h"

#include <QDateTime>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "documentlauncher.h"

namespace ardemix {

namespace {
// How many names the trash tries before it gives up: a trash whose names
// are all taken, or that answers oddly, must not hold the window for good.
constexpr int kTrashNameTries = 1000;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at `at` and its code point, or 0.
int Utf8SequenceAt(const QByteArray& bytes, qsizetype at, char32_t& codePoint)
{
    const auto byte = [&bytes](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    int length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
        // The smallest value that needs this length; a smaller one is an overlong form, refused
        // below. The bytes C0 80 would give 0, under 0x80.
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the name is not valid.
    if (at + length > bytes.size())
        return 0;
    for (int i = 1; i < length; ++i) {
        if (!IsContinuation(byte(at + i)))
            return 0;
        // Each further byte adds six bits: C3 A9 starts with 3, then (3 << 6) | 0x29 gives 0xE9,
        // "é".
        codePoint = (codePoint << 6) | (byte(at + i) & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are not UTF-8.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

// The reverse of Utf8SequenceAt: 0x20AC becomes E2 82 AC. It does not look for surrogates;
// EncodeFileName sorts them out before calling.
void AppendUtf8(QByteArray& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// At the root the separator is already there, so "/" and "a" give "/a" and not "//a".
QByteArray Child(const QByteArray& folder, const QByteArray& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// Trailing separators are dropped first: "/a/b/" gives "b". The root gives an empty name.
QByteArray BaseName(const QByteArray& path)
{
    QByteArray trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith('/'))
        trimmed.chop(1);
    return trimmed.mid(trimmed.lastIndexOf('/') + 1);
}

// "/a/b" gives "/a"; "/a", "/" and a name without a separator give "/". Loops that climb with it
// therefore end at the root.
QByteArray ParentOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

bool RenameBytesWithoutReplacing(const QByteArray& source, const QByteArray& target)
{
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL can mean that the file system lacks the flag, ENOSYS that the kernel lacks the call.
    // Other errors are real answers, left in errno for the caller.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the no-replace flag: test, then rename.
    struct stat existing;
    if (::lstat(target.constData(), &existing) == 0) {
        // Set by hand so that both ways report a taken name alike; MoveIntoTrash goes on to its
        // next name on this value.
        errno = EEXIST;
        return false;
    }
    if (errno != ENOENT)
        return false;
    return std::rename(source.constData(), target.constData()) == 0;
}

// Every byte written, or false.
bool WriteAll(int fd, const char* data, qsizetype size)
{
    // write() may take only part of the data, so the loop goes on from where it stopped. A result
    // of 0 counts as failure, or the loop could turn forever.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// close() can report a write error that came late, so its result counts. After EINTR Linux has
// already released the descriptor, and a second close could hit one opened since.
bool CloseChecked(int fd) { return ::close(fd) == 0 || errno == EINTR; }

// Removes what a failed copy made, without following links.
void RemoveTree(const QByteArray& path)
{
    struct stat info;
    if (::lstat(path.constData(), &info) != 0)
        return;
    if (!S_ISDIR(info.st_mode)) {
        ::unlink(path.constData());
        return;
    }
    ::chmod(path.constData(), 0700);
    if (DIR* folder = ::opendir(path.constData())) {
        // The names are gathered and the folder closed before going down, so a deep tree does not
        // hold one descriptor per level and nothing is deleted while the listing runs.
        QList<QByteArray> names;
        while (const dirent* entry = ::readdir(folder)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.append(name);
        }
        ::closedir(folder);
        // Contents first: rmdir only removes an empty folder.
        for (const QByteArray& name : names)
            RemoveTree(Child(path, name));
    }
    ::rmdir(path.constData());
}

// A regular file's bytes into a new file that must not exist yet; a copy
// cut short is removed.
bool CopyFileBytes(const QByteArray& source, const QByteArray& target)
{
    // Without blocking: a FIFO would hold the window until a writer came.
    const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (in < 0)
        return false;
    struct stat info;
    // Asked of the open descriptor, so the answer is about the very file that will be read.
    // Folders, devices and FIFOs are refused.
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(in);
        return false;
    }
    // Private to the user while it fills; the source's permissions come at the end. If the name is
    // taken the function returns here, before the unlink below could touch a file it did not make.
    const int out = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    std::array<char, 65536> buffer;
    for (;;) {
        const ssize_t read = ::read(in, buffer.data(), buffer.size());
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0 || (read > 0 && !WriteAll(out, buffer.data(), read)))
            ok = false;
        if (read <= 0)
            break;
    }
    ::close(in);
    // The set-user and set-group bits are not carried over: 04755 becomes 0755. The calls stand
    // left of `&& ok` here and on the next line, so they run even after a failure and the
    // descriptor is always closed.
    ok = ::fchmod(out, info.st_mode & 07777 & ~(S_ISUID | S_ISGID)) == 0 && ok;
    ok = CloseChecked(out) && ok;
    if (!ok)
        ::unlink(target.constData());
    return ok;
}

bool CopyLink(const QByteArray& source, const QByteArray& target)
{
    // readlink neither ends the text with a zero nor tells that it cut it. The one byte beyond
    // PATH_MAX shows a text that is too long, which is refused instead of copied short.
    QByteArray linkTarget(PATH_MAX + 1, '\0');
    const ssize_t length = ::readlink(source.constData(), linkTarget.data(), size_t(linkTarget.size()));
    if (length < 0 || length > PATH_MAX)
        return false;
    linkTarget.truncate(length);
    // The link's text is copied as it is, so a relative link is resolved from its new folder.
    return ::symlink(linkTarget.constData(), target.constData()) == 0;
}

// Declared ahead because CopyTree and CopyFolderContents call each other, one level of folders at
// a time.
bool CopyTree(const QByteArray& source, const QByteArray& target, bool followLink);

// Fills `target`, an existing empty folder, with a copy of what `source`
// holds, then gives it the source's permissions.
bool CopyFolderContents(const QByteArray& source, const QByteArray& target, mode_t mode)
{
    DIR* folder = ::opendir(source.constData());
    if (folder == nullptr)
        return false;
    QList<QByteArray> names;
    // readdir returns null both at the end and on an error; only errno, cleared beforehand, tells
    // them apart. A listing cut short must fail, or the copy would silently lack files.
    errno = 0;
    while (const dirent* entry = ::readdir(folder)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    const bool listed = errno == 0;
    ::closedir(folder);
    if (!listed)
        return false;
    // Stops at the first failure and leaves what is already copied; CopyIntoFolder removes it.
    for (const QByteArray& name : names)
        if (!CopyTree(Child(source, name), Child(target, name), false))
            return false;
    // Last, because a source folder without write permission, such as 0555, would otherwise refuse
    // the entries being copied into it.
    return ::chmod(target.constData(), mode & 07777 & ~(S_ISUID | S_ISGID)) == 0;
}

bool CopyTree(const QByteArray& source, const QByteArray& target, bool followLink)
{
    struct stat info;
    if (::lstat(source.constData(), &info) != 0)
        return false;
    if (S_ISLNK(info.st_mode)) {
        // Links stay links, so a link loop cannot make the copy endless. Only
        // the item chosen by the user is followed, when it leads somewhere.
        struct stat pointed;
        // A chosen link that leads nowhere is copied as a link.
        if (!followLink || ::stat(source.constData(), &pointed) != 0)
            return CopyLink(source, target);
        info = pointed;
    }
    if (S_ISDIR(info.st_mode)) {
        if (::mkdir(target.constData(), 0700) != 0)
            return false;
        return CopyFolderContents(source, target, info.st_mode);
    }
    return CopyFileBytes(source, target);
}

// Resolves links and ".." into an absolute path. The path must exist; otherwise the result is
// empty. realpath allocates the text when given null, so it is freed here.
QByteArray CanonicalBytes(const QByteArray& path)
{
    char* resolved = ::realpath(path.constData(), nullptr);
    if (resolved == nullptr)
        return {};
    QByteArray canonical(resolved);
    std::free(resolved);
    return canonical;
}

// Climbs to the nearest existing folder, then makes the missing ones on the way back down.
// Something that exists but is no folder makes it fail.
bool MakeFolders(const QByteArray& path)
{
    struct stat info;
    if (::stat(path.constData(), &info) == 0)
        return S_ISDIR(info.st_mode);
    if (errno != ENOENT || path == "/" || path.isEmpty())
        return false;
    if (!MakeFolders(ParentOf(path)))
        return false;
    // EEXIST is accepted since another program may have made the folder in the meantime; stat then
    // confirms that it is one.
    return (::mkdir(path.constData(), 0700) == 0 || errno == EEXIST) && ::stat(path.constData(), &info) == 0 &&
           S_ISDIR(info.st_mode);
}

// The device of a path that may not exist yet: that of its nearest
// existing parent.
bool DeviceOf(QByteArray path, dev_t& device)
{
    struct stat info;
    // Only a missing item sends the search upwards; another error, such as a refused permission,
    // ends it.
    while (::stat(path.constData(), &info) != 0) {
        if (errno != ENOENT || path == "/")
            return false;
        path = ParentOf(path);
    }
    device = info.st_dev;
    return true;
}

// The top folder of the device holding `path` (a folder).
QByteArray TopOfDevice(QByteArray folder, dev_t device)
{
    // For a device mounted at "/media/usb", the folder "/media/usb/docs" climbs to "/media/usb"
    // and stops there, as "/media" is on another device. At the root the parent is the folder
    // itself, which also ends the loop.
    for (;;) {
        const QByteArray parent = ParentOf(folder);
        struct stat info;
        if (parent == folder || ::stat(parent.constData(), &info) != 0 || info.st_dev != device)
            return folder;
        folder = parent;
    }
}

QByteArray TrashName(const QByteArray& base, int attempt)
{
    if (attempt == 1)
        return base;
    // The number goes before the extension: at the second attempt "notes.txt" becomes
    // "notes.2.txt" and "notes" becomes "notes.2". A leading dot starts no extension, so
    // ".profile" gives ".profile.2".
    const qsizetype dot = base.lastIndexOf('.');
    const QByteArray number = '.' + QByteArray::number(attempt);
    return dot > 0 ? base.left(dot) + number + base.mid(dot) : base + number;
}

// Puts `item` into the trash folder `trash`, recording `recordedPath`.
bool MoveIntoTrash(const QByteArray& item, const QByteArray& trash, const QByteArray& recordedPath)
{
    const QByteArray files = trash + "/files";
    const QByteArray info = trash + "/info";
    if (!MakeFolders(files) || !MakeFolders(info))
        return false;
    // Percent-encoding works on the bytes and spares only "/" beyond the unreserved characters, so
    // a line break in a name cannot break the record's lines.
    const QByteArray record = "[Trash Info]\nPath=" + recordedPath.toPercentEncoding("/") + "\nDeletionDate=" +
                              QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toLatin1() +
                              '\n';
    const QByteArray base = BaseName(item);
    for (int attempt = 1; attempt <= kTrashNameTries; ++attempt) {
        const QByteArray name = TrashName(base, attempt);
        const QByteArray infoFile = Child(info, name + ".trashinfo");
        // The info file, made first and exclusively, reserves the name.
        const int fd = ::open(infoFile.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return false;
        const bool written = WriteAll(fd, record.constData(), record.size());
        // A record that is incomplete is removed before the item has moved, so the item stays
        // where it was.
        if (!CloseChecked(fd) || !written) {
            ::unlink(infoFile.constData());
            return false;
        }
        if (RenameBytesWithoutReplacing(item, Child(files, name)))
            return true;
        // Saved first, as unlink may change errno. A name taken in "files" without its record
        // leads to the next attempt; any other reason would only repeat itself.
        const int reason = errno;
        ::unlink(infoFile.constData());
        if (reason != EEXIST && reason != ENOTEMPTY)
            return false;
    }
    return false;
}
}  // namespace

QString DecodeFileName(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        char32_t codePoint = 0;
        const int length = Utf8SequenceAt(bytes, at, codePoint);
        if (length == 0) {
            text += QChar(char16_t(0xDC00 + static_cast<unsigned char>(bytes[at])));
            ++at;
            continue;
        }
        text += QString::fromUcs4(&codePoint, 1);
        at += length;
    }
    return text;
}

QByteArray EncodeFileName(const QString& name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        // Both halves of a pair are consumed together. The low half of U+10080 is U+DC80, which
        // would be written as a raw byte if it were met alone.
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() && QChar::isLowSurrogate(name[i + 1].unicode())) {
            AppendUtf8(bytes, QChar::surrogateToUcs4(c, name[i + 1].unicode()));
            ++i;
        } else if (c >= 0xDC80 && c <= 0xDCFF) {
            bytes += char(c - 0xDC00);
        } else if (QChar::isSurrogate(c)) {
            // Other lone surrogates do not come from DecodeFileName and have no byte to return to.
            bytes += '?';
        } else {
            AppendUtf8(bytes, c);
        }
    }
    return bytes;
}

ItemKind KindOfItem(const QString& path)
{
    const QByteArray bytes = EncodeFileName(path);
    ItemKind kind;
    struct stat info;
    if (bytes.isEmpty() || ::lstat(bytes.constData(), &info) != 0)
        return kind;
    kind.exists = true;
    kind.isLink = S_ISLNK(info.st_mode);
    // A link that leads nowhere exists but is no folder. Otherwise stat replaces the link's data
    // with its target's, so a link to a folder counts as a folder.
    if (kind.isLink && ::stat(bytes.constData(), &info) != 0)
        return kind;
    kind.isFolder = S_ISDIR(info.st_mode);
    return kind;
}

bool IsFolder(const QString& path) { return KindOfItem(path).isFolder; }

bool IsValidItemName(const QString& name)
{
    // A separator would point into another folder, and a zero character would end the name early
    // in the system calls.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

bool RenameWithoutReplacing(const QString& from, const QString& to)
{
    return RenameBytesWithoutReplacing(EncodeFileName(from), EncodeFileName(to));
}

// Tries "notes.txt", "notes - copie.txt", then "notes - copie (2).txt". The name is free only at
// the time of asking and is not reserved.
QString FreeNameIn(const QString& folder, const QString& name)
{
    const auto inFolder = [&folder](const QString& item) { return folder + QLatin1Char('/') + item; };
    if (!KindOfItem(inFolder(name)).exists)
        return name;
    QString stem = name;
    QString suffix;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A folder's dot starts no extension: "v1.2" gives "v1.2 - copie". A leading dot does not
    // count either.
    if (dot > 0 && !KindOfItem(inFolder(name)).isFolder) {
        stem = name.left(dot);
        suffix = name.mid(dot);
    }
    for (int n = 1;; ++n) {
        // Passing the texts in one arg() call matters: a file name that itself contains "%1" or
        // "%2" is not substituted again.
        const QString copy = n == 1 ? QStringLiteral("%1 - copie%2").arg(stem, suffix)
                                    : QStringLiteral("%1 - copie (%2)%3").arg(stem, QString::number(n), suffix);
        if (!KindOfItem(inFolder(copy)).exists)
            return copy;
    }
}

QString CopyIntoFolder(const QString& source, const QString& folder)
{
    const QByteArray from = EncodeFileName(source);
    const QByteArray into = EncodeFileName(folder);
    const ItemKind kind = KindOfItem(source);
    if (!kind.exists || !IsFolder(folder))
        return {};
    const QByteArray target = Child(into, EncodeFileName(FreeNameIn(folder, DecodeFileName(BaseName(from)))));
    // A single file needs no temporary name, as CopyFileBytes removes its own unfinished copy.
    if (!kind.isFolder)
        return CopyTree(from, target, true) ? DecodeFileName(target) : QString();

    // The added separator keeps "/a/bc" from passing for a folder inside "/a/b". A size of 1 means
    // that the path could not be resolved. A folder is not copied into itself or below itself,
    // where the copy would keep meeting its own output.
    const QByteArray canonicalFrom = CanonicalBytes(from) + '/';
    const QByteArray canonicalInto = CanonicalBytes(into) + '/';
    if (canonicalFrom.size() == 1 || canonicalInto.size() == 1 || canonicalInto.startsWith(canonicalFrom))
        return {};
    // Built under a hidden temporary name beside its final place, so that a
    // copy cut short (a full disk) is never taken for a whole one.
    QByteArray temporary = Child(into, '.' + BaseName(from).left(64) + ".copie-XXXXXX");
    // Replaces the six X in place with a unique ending and makes the folder, open to the user
    // alone.
    if (::mkdtemp(temporary.data()) == nullptr)
        return {};
    struct stat info;
    // The rename comes last, so the final name appears only once the contents and permissions are
    // complete.
    const bool copied = ::stat(from.constData(), &info) == 0 && CopyFolderContents(from, temporary, info.st_mode) &&
                        RenameBytesWithoutReplacing(temporary, target);
    if (!copied) {
        RemoveTree(temporary);
        return {};
    }
    return DecodeFileName(target);
}

QString HomeTrashFolder()
{
    QByteArray data = qgetenv("XDG_DATA_HOME");
    // A relative value is ignored, as is an unset one, and the default under the home folder is
    // used.
    if (!data.startsWith('/')) {
        // The trash's folders may be made, never the home folder itself.
        const QByteArray home = qgetenv("HOME");
        struct stat info;
        if (!home.startsWith('/') || ::stat(home.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
            return {};
        data = home + "/.local/share";
    }
    return DecodeFileName(data + "/Trash");
}

bool MoveToTrash(const QString& path)
{
    QByteArray item = EncodeFileName(path);
    if (!item.startsWith('/'))
        item = Child(EncodeFileName(CurrentFolder()), item);
    // With a trailing separator lstat would follow a link to a folder; without it the link itself
    // is examined and moved.
    while (item.size() > 1 && item.endsWith('/'))
        item.chop(1);
    struct stat info;
    if (::lstat(item.constData(), &info) != 0 || item == "/")
        return false;
    const QByteArray homeTrash = EncodeFileName(HomeTrashFolder());
    // A home trash that cannot be placed (no home folder) is a failure: the
    // item does not go to another trash in its stead.
    dev_t trashDevice = 0;
    if (!homeTrash.startsWith('/') || !DeviceOf(homeTrash, trashDevice))
        return false;
    // A rename cannot cross devices, so the home trash only serves items on its own device.
    if (trashDevice == info.st_dev)
        return MoveIntoTrash(item, homeTrash, item);

    // Another device: its own trash at its top, recording the path from there.
    const QByteArray top = TopOfDevice(ParentOf(item), info.st_dev);
    const QByteArray trash = Child(top, ".Trash-" + QByteArray::number(::getuid()));
    if (::mkdir(trash.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat trashInfo;
    // lstat, so that a link bearing the trash's name is refused rather than followed.
    if (::lstat(trash.constData(), &trashInfo) != 0 || !S_ISDIR(trashInfo.st_mode))
        return false;
    // With the top at "/media/usb", the item "/media/usb/docs/a.txt" is recorded as "docs/a.txt".
    // The root already ends in its separator, hence the separate case.
    const QByteArray relative = top == "/" ? item.mid(1) : item.mid(top.size() + 1);
    return MoveIntoTrash(item, trash, relative);
}

}  // namespace ardemix
