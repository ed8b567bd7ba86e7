#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "classfiles.h"
#include "result.h"

namespace ardemix {

// The bytes of the regular file at `path`, at most `cap` of them, or why
// they could not be read, in French. The cap bounds what is read, not what
// the file claims to hold: /proc/self/pagemap says 0 bytes and holds
// hundreds of GiB; a FIFO or a device is refused before any read.
Result<std::string> ReadFileCapped(const std::string& path, std::size_t cap);

// The machine's folders, for the walk of CollectFilesToCheck: links to
// folders told apart from folders, reasons in French.
class FileSystemFolders : public FolderSource {
public:
    bool isFolder(const std::string& path) const override;
    Result<std::vector<FolderEntry>> entries(const std::string& folder) const override;
    std::string join(const std::string& folder, const std::string& name) const override;
};

}  // namespace ardemix
