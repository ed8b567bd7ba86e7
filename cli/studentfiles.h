#pragma once
#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "result.h"

namespace ardemix {

// A notebook of thousands of rows stays far below this; anything larger is
// not one, and no more of it is read.
inline constexpr std::size_t kMaxNotebookBytes = 16 * 1024 * 1024;

// The bytes of the regular file at `path`, at most `cap` of them, or why
// they could not be read, in French. The cap bounds what is read, not what
// the file claims to hold: /proc/self/pagemap says 0 bytes and holds
// hundreds of GiB; a FIFO or a device is refused before any read.
Result<std::string> ReadFileCapped(const std::string& path, std::size_t cap);

// Bounds of a folder walk: deep enough for a class laid out one folder per
// student (and a folder inside), many more files than a class hands in.
struct WalkBounds {
    int MaxDepth = 8;
    std::size_t MaxFiles = 20000;
};

// One file to check: its name as the teacher gave it, or folder/…/name,
// and, for what is not even a file to read, why.
struct FileToCheck {
    std::string Name;
    std::optional<std::string> Failure;
};

// The files named: a folder stands for its visible files and those of its
// visible subfolders, in name order; links to folders are not followed,
// links to files are read. Writes one message on `err` for each folder
// that cannot be read, holds nothing to check or goes past a bound; false
// when any was written.
bool CollectFilesToCheck(const std::vector<std::string>& paths, const WalkBounds& bounds, std::vector<FileToCheck>& files,
                         std::ostream& err);

}  // namespace ardemix
