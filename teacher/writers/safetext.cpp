/*
 * Two independent filters for text shown in reports: PrintableText spells out bytes that cannot be
 * shown plainly, and DefusedCell keeps a spreadsheet from evaluating a cell. Neither escapes HTML
 * markup.
 */
#include "safetext.h"

#include <optional>

#include "utf8.h"

namespace ardemix {

namespace {

void AppendEscaped(std::string& out, std::string_view bytes)
{
    constexpr char hex[] = "0123456789ABCDEF";
    for (char c : bytes) {
        // Where char is signed, 0xE9 would be negative and index outside `hex`; unsigned, it gives
        // E then 9.
        const auto byte = static_cast<unsigned char>(c);
        out += "\\x";
        out += hex[byte >> 4];
        out += hex[byte & 0x0F];
    }
}

// A character that a terminal would act on, or that reorders the text around it.
bool Unsafe(char32_t code)
{
    return !IsPrintable(code) || (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

}  // namespace

std::string PrintableText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        std::size_t length = 1;
        const std::optional<char32_t> code = DecodeUtf8(text, length);
        // A failed decode consumes one byte only, so valid text right after it is still decoded.
        if (!code)
            length = 1;
        if (!code || Unsafe(*code))
            AppendEscaped(out, text.substr(0, length));
        else
            out += text.substr(0, length);
        text.remove_prefix(length);
    }
    return out;
}

std::string DefusedCell(std::string_view text)
{
    if (text.empty() || std::string_view("=+-@").find(text[0]) == std::string_view::npos)
        return std::string(text);
    const std::string_view body = text.substr(1);
    // "-0,05" counts as a number; "-A1" and a lone "-" get the apostrophe.
    const bool number = !body.empty() && body[0] >= '0' && body[0] <= '9'
                        && body.find_first_not_of("0123456789.,  %") == std::string_view::npos;
    return number ? std::string(text) : "'" + std::string(text);
}

}  // namespace ardemix
