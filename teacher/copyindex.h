#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace ardemix {

struct NotebookRead;
struct NotebookRowRead;

// Where the check looks for the source of a row that is no point of its own
// bench: the rows of the other files of the batch, indexed by their settings
// and what they show. A row copied from a classmate shows the same cells for
// the same settings as a row of the classmate's file, so a lookup replaces
// replaying the row on every bench of the class.
class CopyIndex {
public:
    void add(const NotebookRead& file);
    // Benches other than `ownBench` whose files hold a row with the settings
    // and cells of `row` (a few at most, in the order the files were added).
    std::vector<std::uint32_t> candidates(const NotebookRowRead& row, std::string_view decimalSeparator,
                                          std::uint32_t ownBench) const;

private:
    // More sources for one row than this tell nothing more: one that is not
    // the row's own bench is enough.
    static constexpr std::size_t kBenchesPerKey = 4;
    std::unordered_map<std::string, std::vector<std::uint32_t>> m_benches;
};

}  // namespace ardemix
