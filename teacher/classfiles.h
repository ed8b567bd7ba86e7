#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "result.h"

namespace ardemix {

// A notebook of thousands of rows stays far below this; anything larger is
// not one, and no more of it is read.
inline constexpr std::size_t kMaxNotebookBytes = 16 * 1024 * 1024;

// Nor does a notebook hold more rows than this (two hours of noting by hand
// or by sweeps give hundreds): a file of more is not read past them, so that
// what the check keeps of each file stays bounded, whatever it holds.
inline constexpr std::size_t kMaxNotebookRows = 10000;

// Why a file of more than `cap` bytes is not read: "plus de 16 Mio : trop
// gros pour être un relevé du carnet".
std::string TooLargeForANotebook(std::size_t cap = kMaxNotebookBytes);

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

// What a folder holds, as the walk needs it.
struct FolderEntry {
    enum class Kind {
        File,          // a file, or a link to one, or anything else that is no folder
        Folder,        // a folder itself
        LinkToFolder,  // a link that leads to a folder: not followed
    };
    std::string Name;
    Kind Type = Kind::File;
};

// The folders a walk reads: the file system for the command line, the files
// dropped on it for the browser's page.
class FolderSource {
public:
    virtual ~FolderSource() = default;
    virtual bool isFolder(const std::string& path) const = 0;
    // Everything `folder` holds, in any order, or why it cannot be read.
    virtual Result<std::vector<FolderEntry>> entries(const std::string& folder) const = 0;
    // The path of `name` inside `folder`, as the teacher would write it.
    virtual std::string join(const std::string& folder, const std::string& name) const = 0;
};

// Why a walk did not take a folder whole.
struct WalkFinding {
    enum class Kind {
        UnreadableFolder,  // Reason says why
        TooDeep,           // below WalkBounds::MaxDepth levels: not walked
        NothingToCheck,    // a folder named that holds no file
        TooManyFiles,      // WalkBounds::MaxFiles reached: the rest is not listed (no path)
    };
    Kind Type = Kind::UnreadableFolder;
    std::string Path;
    std::string Reason;
};

struct FilesToCheck {
    std::vector<FileToCheck> Files;
    std::vector<WalkFinding> Findings;  // in the order the walk met them
};

// The files named: a folder stands for its visible files and those of its
// visible subfolders, in name order (byte order of each part of the path);
// links to folders are not followed, links to files are read.
FilesToCheck CollectFilesToCheck(const std::vector<std::string>& paths, const FolderSource& source,
                                 const WalkBounds& bounds = {});

}  // namespace ardemix
