#include "studentfiles.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <new>
#include <ostream>

#include "portableio.h"
#include "safetext.h"
#include "systemerror.h"

namespace ardemix {

namespace {

// Closes the descriptor however the read ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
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

struct Walk {
    const WalkBounds& bounds;
    std::vector<FileToCheck>& files;
    std::ostream& err;
    bool ok = true;
    bool full = false;  // MaxFiles reached: the rest is not listed

    void add(FileToCheck file)
    {
        if (files.size() >= bounds.MaxFiles) {
            full = true;
            return;
        }
        files.push_back(std::move(file));
    }

    void folder(const std::filesystem::path& path, int depth)
    {
        std::error_code ec;
        std::vector<std::filesystem::path> entries;
        for (std::filesystem::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
            if (!Utf8Path(it->path().filename()).starts_with('.'))
                entries.push_back(it->path());
        if (ec) {
            err << "ardemix-bench: " << PrintableText(Utf8Path(path)) << " : dossier illisible : "
                << SystemErrorReason(ec.value()) << '\n';
            ok = false;
            return;
        }
        std::sort(entries.begin(), entries.end());
        for (const std::filesystem::path& entry : entries) {
            if (full)
                return;
            std::error_code entryError;
            const std::filesystem::file_status own = std::filesystem::symlink_status(entry, entryError);
            if (std::filesystem::is_directory(own)) {
                if (depth >= bounds.MaxDepth) {
                    err << "ardemix-bench: " << PrintableText(Utf8Path(entry)) << " : plus de " << bounds.MaxDepth
                        << " niveaux de dossiers : non parcouru\n";
                    ok = false;
                    continue;
                }
                folder(entry, depth + 1);
            } else if (std::filesystem::is_symlink(own) && std::filesystem::is_directory(entry, entryError)) {
                add({Utf8Path(entry), "lien vers un dossier : non suivi"});
            } else {
                // A link that leads nowhere is listed, and then named as unreadable.
                add({Utf8Path(entry), std::nullopt});
            }
        }
    }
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
            if (bytes.size() + static_cast<std::size_t>(n) > cap) {
                return Failure("plus de " + std::to_string(cap / (1024 * 1024))
                          + " Mio : trop gros pour être un relevé du carnet");
            }
            bytes.append(chunk, static_cast<std::size_t>(n));
        }
    } catch (const std::bad_alloc&) {
        return Failure("mémoire insuffisante pour le lire");
    }
}

bool CollectFilesToCheck(const std::vector<std::string>& paths, const WalkBounds& bounds, std::vector<FileToCheck>& files,
                         std::ostream& err)
{
    Walk walk{bounds, files, err};
    for (const std::string& path : paths) {
        std::error_code ec;
        if (!std::filesystem::is_directory(FileSystemPath(path), ec)) {
            walk.add({path, std::nullopt});
            continue;
        }
        const std::size_t before = files.size();
        walk.folder(FileSystemPath(path), 1);
        if (files.size() == before && !walk.full) {
            err << "ardemix-bench: " << PrintableText(path) << " : aucun fichier à contrôler dans ce dossier\n";
            walk.ok = false;
        }
    }
    if (walk.full) {
        err << "ardemix-bench: plus de " << bounds.MaxFiles << " fichiers : les suivants ne sont pas contrôlés\n";
        walk.ok = false;
    }
    return walk.ok;
}

}  // namespace ardemix
