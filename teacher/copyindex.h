#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ardemix {

struct NotebookRead;
struct NotebookRowRead;

// The cells of a row, numbers with a full stop whatever the file's
// convention, separated by a character no cell holds: the same text for the
// same readings however the file was saved.
std::string NormalizedCells(const NotebookRowRead& row, std::string_view decimalSeparator);

// Where the check looks for the source of a row that is no point of its own
// bench: the rows of the other files of the batch, indexed by their settings
// and what they show. A row copied from a classmate shows the same cells for
// the same settings as a row of the classmate's file, so a lookup replaces
// replaying the row on every bench of the class.
class CopyIndex {
public:
    void add(const NotebookRead& file);
    // Benches other than `ownBench` whose files hold a row with the settings
    // and cells of `row`, in the order the files were added.
    std::vector<std::uint32_t> candidates(const NotebookRowRead& row, std::string_view decimalSeparator,
                                          std::uint32_t ownBench) const;

    // A bench the row is a point of, and which of its two points.
    struct Source {
        std::uint32_t Bench = 0;
        bool FromRest = false;
    };
    // Whether a bench gives the row, and at which point: the replay.
    using Replay = std::function<std::optional<bool>(std::uint32_t bench)>;
    // The candidates that give `row` (by `replay`), in the order the files
    // were added, for a row that is no point of `ownBench`. However many
    // files hold the row, each bench is replayed once for it: the answer is
    // kept for the next file that holds the same row.
    std::vector<Source> sources(const NotebookRowRead& row, std::string_view decimalSeparator, std::uint32_t ownBench,
                                const Replay& replay) const;

private:
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> m_benches;  // by the row's key hashed
    // Per row key, the benches found to give it.
    mutable std::unordered_map<std::string, std::vector<Source>> m_sources;
};

}  // namespace ardemix
