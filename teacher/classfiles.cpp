/*
 * Expands the paths given into a flat list of files to check, with findings for what could not be
 * taken whole. CollectFilesToCheck passes each folder to a Walk, which descends depth first
 * through a FolderSource and writes into the shared result. The limit on files holds over all the
 * paths together, while depth starts again at each.
 */
#include "classfiles.h"

#include <algorithm>

namespace ardemix {

namespace {

struct Walk {
    const FolderSource& source;
    const WalkBounds& bounds;
    FilesToCheck& found;
    bool full = false;  // MaxFiles reached: the rest is not listed

    void add(FileToCheck file)
    {
        // Set by the first file too many, not by the last that fits: with MaxFiles 3, three files
        // leave full false and a fourth sets it.
        if (found.Files.size() >= bounds.MaxFiles) {
            full = true;
            return;
        }
        found.Files.push_back(std::move(file));
    }

    void folder(const std::string& path, int depth)
    {
        Result<std::vector<FolderEntry>> listed = source.entries(path);
        if (!listed) {
            found.Findings.push_back({WalkFinding::Kind::UnreadableFolder, path, listed.error().Message});
            return;
        }
        std::vector<FolderEntry>& entries = *listed;
        // Hidden files and folders are the system's or a program's, not a student's.
        std::erase_if(entries, [](const FolderEntry& entry) { return entry.Name.starts_with('.'); });
        // entries() promises no order; sorting makes the result the same on each run.
        std::sort(entries.begin(), entries.end(),
                  [](const FolderEntry& a, const FolderEntry& b) { return a.Name < b.Name; });
        for (const FolderEntry& entry : entries) {
            if (full)
                return;
            const std::string inside = source.join(path, entry.Name);
            switch (entry.Type) {
            case FolderEntry::Kind::Folder:
                // The folder named is at depth 1, so with MaxDepth 8 a folder at depth 8 is still
                // read and its subfolders are reported.
                if (depth >= bounds.MaxDepth)
                    found.Findings.push_back({WalkFinding::Kind::TooDeep, inside, {}});
                else
                    folder(inside, depth + 1);
                break;
            case FolderEntry::Kind::LinkToFolder: add({inside, "lien vers un dossier : non suivi"}); break;
            case FolderEntry::Kind::File:
                // A link that leads nowhere is listed, and then named as unreadable.
                add({inside, std::nullopt});
                break;
            }
        }
    }
};

}  // namespace

std::string TooLargeForANotebook(std::size_t cap)
{
    return "plus de " + std::to_string(cap / (1024 * 1024)) + " Mio : trop gros pour être un relevé du carnet";
}

FilesToCheck CollectFilesToCheck(const std::vector<std::string>& paths, const FolderSource& source,
                                 const WalkBounds& bounds)
{
    FilesToCheck found;
    Walk walk{source, bounds, found};
    for (const std::string& path : paths) {
        if (!source.isFolder(path)) {
            walk.add({path, std::nullopt});
            continue;
        }
        const std::size_t before = found.Files.size();
        walk.folder(path, 1);
        // When the limit was hit, files may have been turned away, so the folder is not called
        // empty.
        if (found.Files.size() == before && !walk.full)
            found.Findings.push_back({WalkFinding::Kind::NothingToCheck, path, {}});
    }
    if (walk.full)
        found.Findings.push_back({WalkFinding::Kind::TooManyFiles, {}, {}});
    return found;
}

}  // namespace ardemix
