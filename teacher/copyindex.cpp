#include "copyindex.h"

#include <algorithm>

#include "measurementtable.h"
#include "notebookfile.h"

namespace ardemix {

namespace {

// The settings and the table's cells of a row, numbers with a full stop
// whatever the file's convention.
std::string Key(const NotebookRowRead& read, std::string_view sep)
{
    const MeasurementRow& row = read.Row;
    std::string key;
    for (const int value : {row.MotorIndex, row.SupplyKind, int(row.ContactOpen), int(row.LockedRotor),
                            row.VoltageCoarseStep, row.VoltageFineStep, row.BrakeCoarseStep, row.BrakeFineStep})
        key += std::to_string(value) + '\x1F';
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

}  // namespace

void CopyIndex::add(const NotebookRead& file)
{
    for (const NotebookRowRead& read : file.Rows) {
        std::vector<std::uint32_t>& benches = m_benches[Key(read, file.DecimalSeparator)];
        if (benches.size() < kBenchesPerKey && std::find(benches.begin(), benches.end(), file.BenchNumber) == benches.end())
            benches.push_back(file.BenchNumber);
    }
}

std::vector<std::uint32_t> CopyIndex::candidates(const NotebookRowRead& row, std::string_view sep,
                                                 std::uint32_t ownBench) const
{
    std::vector<std::uint32_t> found;
    const auto it = m_benches.find(Key(row, sep));
    if (it != m_benches.end())
        for (const std::uint32_t bench : it->second)
            if (bench != ownBench)
                found.push_back(bench);
    return found;
}

}  // namespace ardemix
