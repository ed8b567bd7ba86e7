#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"
#include "textencoding.h"

namespace ardemix {

// The notebook file's format: the version this program writes and reads.
// Its first line states it in a cell of its own ("format 1"); a file
// without one, as every file written before the format had a version,
// reads as the first. A later version is refused, so that a notebook is
// never read by rules it was not written by.
inline constexpr int kNotebookFormatVersion = 1;
inline constexpr std::string_view kFormatPrefix = "format ";

// What a notebook file says besides its rows, and how it was written.
struct NotebookTextLayout {
    int FormatVersion = 1;
    std::uint32_t BenchNumber = 0;
    TextEncoding Encoding = TextEncoding::Utf8;
    char FieldSeparator = ';';
    std::string DecimalSeparator;  // the decimal mark its numbers show: "," or "."
};

// Receives one data row: what the file said before it, its line and its
// cells, one per notebook column; fails for a row that is not one of the
// notebook's (the failure's line is then the row's).
using NotebookRowSink =
    std::function<Result<Done>(const NotebookTextLayout& layout, int line, const std::vector<std::string>& cells)>;

// Reads a notebook CSV as the notebook writes it or as a spreadsheet saves it
// back: UTF-8 with or without its byte-order mark, UTF-16 with one, or
// Windows-1252; semicolons, commas or tabs; quoted or not; CR LF or LF;
// rows padded with empty fields. Each reading cell is handed over as the
// notebook writes it ("0,4" as "0,40") when it shows such a number; blank
// rows are skipped. Rows go to `row` one at a time, so memory follows what
// `row` keeps.
Result<NotebookTextLayout> ReadNotebookText(std::string_view bytes, const NotebookRowSink& row);

// A cell as a message quotes it: « text », on one line, at most 30 characters.
std::string QuotedCell(std::string_view cell);

}  // namespace ardemix
