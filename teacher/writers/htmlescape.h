#pragma once
#include <string>
#include <string_view>

namespace ardemix {

// Text put into the HTML pages the command line writes (the answer key and
// the class check): the four characters that markup would read.
inline std::string HtmlEscape(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace ardemix
