#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace ardemix {

// The decimal mark a cell shows without doubt: '.' or ',' when it has one
// mark followed by other than three digits ("12,06", "0.4"), or both marks
// (the last is the decimal one); nothing for "3399", "3,399" or text.
std::optional<char> DecimalMarkShown(std::string_view cell);

// The cell as the notebook writes a reading of `decimals` decimals with
// `decimalSeparator`, when it shows exactly such a number however a
// spreadsheet wrote it: "0,4" or "0,400" for "0,40", "3 399" for "3399",
// "0" for "0,00". `decimalMark` is the file's: the other mark, spaces and
// no-break spaces can only group thousands. Nothing when the cell is no
// number, or has more decimals than the reading (other than zeros).
std::optional<std::string> CanonicalReading(std::string_view cell, int decimals, char decimalMark,
                                            std::string_view decimalSeparator);

}  // namespace ardemix
