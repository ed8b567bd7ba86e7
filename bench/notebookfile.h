#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "measurementrow.h"
#include "notebooktext.h"
#include "result.h"
#include "textencoding.h"

namespace ardemix {

// The notebook as CSV, in UTF-8 with a byte-order mark (so that spreadsheets
// do not take it for their legacy code page): a header line naming the
// bench, the motor and the supply and stating the file's format
// (kNotebookFormatVersion), the measurement table's headers followed
// by the settings' headers, then one line per row. With a decimal comma the
// fields are separated by semicolons, otherwise by commas. Nothing in it
// depends on the day or the machine: the same rows on the same bench give
// the same bytes.
std::string NotebookCsv(const std::vector<MeasurementRow>& rows, std::uint32_t benchNumber,
                        std::string_view decimalSeparator);

// A notebook CSV read back: the bench it was taken on and its rows, each
// with the texts of its cells as the file has them.
struct NotebookRowRead {
    int Line = 0;                    // in the file, from 1
    MeasurementRow Row;              // settings and readings
    std::vector<std::string> Cells;  // as written, one per NotebookCsvColumns()
};
struct NotebookRead {
    int FormatVersion = 1;  // as the file states it; 1 when it states none
    std::uint32_t BenchNumber = 0;
    std::string DecimalSeparator;  // the decimal mark of its numbers: "," or "."
    TextEncoding Encoding = TextEncoding::Utf8;  // as the file was read
    std::vector<NotebookRowRead> Rows;
};
// Why a text is not a notebook CSV, in French, and the line at fault.
using NotebookReadError = Failure;

// Reads what NotebookCsv writes, in either convention, with or without its
// byte-order mark, or as a spreadsheet saved it back (ReadNotebookText).
// The settings must be ones the bench can be set to; the readings are taken
// as they are (a cell that is no number reads as 0 and is left to the check
// to point out). A text of more than `maxRows` rows fails at the first row
// past them, read no further: "plus de 10 000 lignes : trop long pour être
// un relevé du carnet".
Result<NotebookRead> ReadNotebookCsv(std::string_view text, std::size_t maxRows = SIZE_MAX);


}  // namespace ardemix
