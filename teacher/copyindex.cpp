#include "copyindex.h"

#include <algorithm>

#include "measurementtable.h"
#include "notebookfile.h"

namespace ardemix {

namespace {

// The settings and the normalized cells of a row.
std::string Key(const NotebookRowRead& read, std::string_view sep)
{
    const MeasurementRow& row = read.Row;
    std::string key;
    for (const int value : {row.MotorIndex, row.SupplyKind, int(row.ContactOpen), int(row.LockedRotor),
                            row.VoltageCoarseStep, row.VoltageFineStep, row.BrakeCoarseStep, row.BrakeFineStep})
        key += std::to_string(value) + '\x1F';
    return key + NormalizedCells(read, sep);
}

// The key in 64 bits, the same on every platform: the index keeps this
// only, a few bytes a row whatever its cells. Two rows that share it by
// chance only add a candidate, which the replay then rejects.
std::uint64_t KeyHash(std::string_view key)
{
    std::uint64_t hash = 14695981039346656037u;
    for (const char c : key)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
    return hash;
}

}  // namespace

std::string NormalizedCells(const NotebookRowRead& read, std::string_view sep)
{
    std::string key;
    const std::vector<MeasurementColumn>& columns = MeasurementColumns();
    for (std::size_t i = 0; i < columns.size() && i < read.Cells.size(); ++i) {
        const std::string_view cell = read.Cells[i];
        const std::size_t at = columns[i].IsNumber() && sep != "." ? cell.find(sep) : std::string_view::npos;
        if (at == std::string_view::npos) {
            key += cell;
        } else {
            key += cell.substr(0, at);
            key += '.';
            key += cell.substr(at + sep.size());
        }
        key += '\x1F';
    }
    return key;
}

void CopyIndex::add(const NotebookRead& file)
{
    for (const NotebookRowRead& read : file.Rows) {
        std::vector<std::uint32_t>& benches = m_benches[KeyHash(Key(read, file.DecimalSeparator))];
        if (std::find(benches.begin(), benches.end(), file.BenchNumber) == benches.end())
            benches.push_back(file.BenchNumber);
    }
}

std::vector<std::uint32_t> CopyIndex::candidates(const NotebookRowRead& row, std::string_view sep,
                                                 std::uint32_t ownBench) const
{
    std::vector<std::uint32_t> found;
    const auto it = m_benches.find(KeyHash(Key(row, sep)));
    if (it != m_benches.end())
        for (const std::uint32_t bench : it->second)
            if (bench != ownBench)
                found.push_back(bench);
    return found;
}

std::vector<CopyIndex::Source> CopyIndex::sources(const NotebookRowRead& row, std::string_view sep,
                                                  std::uint32_t ownBench, const Replay& replay) const
{
    // The replay compares the cells as the file writes them: the key holds its convention too.
    const std::string key = Key(row, sep) + std::string(sep);
    auto known = m_sources.find(key);
    if (known == m_sources.end()) {
        // Every bench that holds the row, once: the bench asking is no source
        // of it (the row is no point of it), nor of any other asking later.
        std::vector<Source> found;
        for (const std::uint32_t bench : candidates(row, sep, ownBench))
            if (const std::optional<bool> point = replay(bench))
                found.push_back({bench, *point});
        known = m_sources.emplace(key, std::move(found)).first;
    }
    std::vector<Source> found;
    for (const Source& source : known->second)
        if (source.Bench != ownBench)
            found.push_back(source);
    return found;
}

}  // namespace ardemix
