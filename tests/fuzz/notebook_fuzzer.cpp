// libFuzzer target: any bytes into the notebook reader the class check runs
// on the students' files, then, for what reads as a notebook, the check
// itself. It must give a notebook or a French reason for the line at fault,
// without crashing, leaking or allocating beyond its limits.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "notebookcheck.h"
#include "notebookcompleteness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto read = ardemix::ReadNotebookCsv(bytes);
    if (!read) {
        // Every refusal names a line of the file and says why.
        if (read.error().Line < 1 || read.error().Message.empty())
            __builtin_trap();
        return 0;
    }
    const ardemix::NotebookRead& file = *read;
    // Replaying costs a few microseconds a row: enough rows to reach every path.
    if (file.Rows.size() > 64)
        return 0;
    ardemix::CopyIndex batch;
    batch.add(file);
    const auto checks = ardemix::CheckNotebook(file, batch);
    if (checks.size() != file.Rows.size())
        __builtin_trap();
    static_cast<void>(ardemix::CompareConstants(file, checks));
    static_cast<void>(ardemix::RepeatedRows(file));
    return 0;
}
