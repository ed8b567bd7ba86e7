#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "textencoding.h"

namespace ardemix {

// Why a text is not a notebook CSV, in French, and the line at fault.
struct NotebookReadError {
    int Line = 0;
    std::string Message;
};

// What a notebook file says besides its rows, and how it was written.
struct NotebookTextLayout {
    std::uint32_t BenchNumber = 0;
    TextEncoding Encoding = TextEncoding::Utf8;
    char FieldSeparator = ';';
    std::string DecimalSeparator;  // the decimal mark its numbers show: "," or "."
};

// A cell as a message quotes it: « text », on one line, shortened.
std::string QuotedCell(std::string_view cell);

// Receives one data row: what the file said before it, its line and its
// cells, one per notebook column; returns why the row is not one of the
// notebook's, to stop there.
using NotebookRowSink = std::function<std::optional<std::string>(const NotebookTextLayout& layout, int line,
                                                                 const std::vector<std::string>& cells)>;

// Reads a notebook CSV as the notebook writes it or as a spreadsheet saves it
// back: UTF-8 with or without its byte-order mark, UTF-16 with one, or
// Windows-1252; semicolons, commas or tabs; quoted or not; CR LF or LF;
// rows padded with empty fields. Each reading cell is handed over as the
// notebook writes it ("0,4" as "0,40") when it shows such a number; blank
// rows are skipped. Rows go to `row` one at a time, so memory follows what
// `row` keeps.
std::variant<NotebookTextLayout, NotebookReadError> ReadNotebookText(std::string_view bytes, const NotebookRowSink& row);

}  // namespace ardemix
