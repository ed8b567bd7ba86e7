#pragma once
#include <string>
#include <string_view>

namespace ardemix {

// Text that comes from the students' files or names (file names, cells),
// made safe to print: a control character (C0, DEL, C1) or a character that
// reorders the text around it (bidirectional overrides) is written as its
// bytes, "\x1B", and so is each byte that is not UTF-8 ("\xE9" for a Latin-1
// "é"), so that a terminal runs no escape sequence and an HTML page stays
// valid UTF-8. Other text is unchanged.
std::string PrintableText(std::string_view text);

// A cell of the HTML report that a spreadsheet opening the page would take
// for a formula (=, +, -, @ first, and not a plain number such as "-0,05" or
// "+5,0 %") gets an apostrophe first, which spreadsheets read as "text".
std::string DefusedCell(std::string_view text);

}  // namespace ardemix
