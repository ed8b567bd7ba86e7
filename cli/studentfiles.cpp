/*
 * Reads files and lists folders on disk, returning read failures as French messages.
 * ReadFileCapped opens, checks and reads through one descriptor, which Descriptor closes on each
 * way out. FileSystemFolders answers its questions from std::filesystem, converting paths between
 * UTF-8 strings and the library's own form.
 */
#include "studentfiles.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <new>

#include "portableio.h"
#include "systemerror.h"

namespace ardemix {

namespace {

// Closes the descriptor however the read ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    // Two copies would close the same number twice, the second time perhaps after it had been
    // given to another file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace

Result<std::string> ReadFileCapped(const std::string& path, std::size_t cap)
{
    // Not blocking on a pipe or a device named by mistake: only a regular file is read.
    const Descriptor fd(OpenForReading(path, kOpenFlags | kOpenNonBlocking));
    if (fd.get() < 0) {
        return Failure("ouverture impossible : " + SystemErrorReason(errno));
    }
    struct stat info {};
    // Asking the open descriptor, not the path, ties the answer to the very file read below, even
    // if the path is replaced meanwhile.
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return Failure("ce n'est pas un fichier ordinaire");
    }
    try {
        std::string bytes;
        char chunk[65536];
        for (;;) {
            const auto n = ::read(fd.get(), chunk, sizeof chunk);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return Failure("lecture impossible : " + SystemErrorReason(errno));
            }
            if (n == 0)
                return bytes;
            // Checked before appending, so `bytes` never exceeds `cap`: with a cap of 100000,
            // 65536 then 34464 bytes pass, and one more fails.
            if (bytes.size() + static_cast<std::size_t>(n) > cap) {
                return Failure(TooLargeForANotebook(cap));
            }
            bytes.append(chunk, static_cast<std::size_t>(n));
        }
    } catch (const std::bad_alloc&) {
        return Failure("mémoire insuffisante pour le lire");
    }
}

bool FileSystemFolders::isFolder(const std::string& path) const
{
    std::error_code ec;
    // Follows links, so a link to a folder counts; a missing path gives false, not an exception.
    return std::filesystem::is_directory(FileSystemPath(path), ec);
}

Result<std::vector<FolderEntry>> FileSystemFolders::entries(const std::string& folder) const
{
    std::error_code ec;
    std::vector<FolderEntry> entries;
    for (std::filesystem::directory_iterator it(FileSystemPath(folder), ec), end; !ec && it != end; it.increment(ec)) {
        FolderEntry entry;
        entry.Name = Utf8Path(it->path().filename());
        std::error_code entryError;
        // This looks at the link itself, while is_directory on the path below follows it. An entry
        // that is neither kind keeps the Type it was created with.
        const std::filesystem::file_status own = std::filesystem::symlink_status(it->path(), entryError);
        if (std::filesystem::is_directory(own))
            entry.Type = FolderEntry::Kind::Folder;
        else if (std::filesystem::is_symlink(own) && std::filesystem::is_directory(it->path(), entryError))
            entry.Type = FolderEntry::Kind::LinkToFolder;
        entries.push_back(std::move(entry));
    }
    // An error partway discards the entries gathered so far, so a partial list never passes for
    // the whole folder.
    if (ec)
        return Failure("dossier illisible : " + SystemErrorReason(ec.value()));
    return entries;
}

std::string FileSystemFolders::join(const std::string& folder, const std::string& name) const
{
    return Utf8Path(FileSystemPath(folder) / FileSystemPath(name));
}

}  // namespace ardemix
