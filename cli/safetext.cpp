/*
 * Prepares text for messages (PrintableText) and for spreadsheet cells (DefusedCell).
 * PrintableText splits its input into runs of valid UTF-8, decodes each character, and writes
 * hexadecimal escapes for those Unsafe picks out and for invalid bytes. DefusedCell works alone
 * and adds at most one leading character.
 */
#include "safetext.h"

#include <cstdint>

#include "textencoding.h"

namespace ardemix {

namespace {

void AppendEscaped(std::string& out, std::string_view bytes)
{
    constexpr char hex[] = "0123456789ABCDEF";
    for (char c : bytes) {
        // Where char is signed, a byte from 0x80 up would be negative and index outside `hex`.
        const auto byte = static_cast<unsigned char>(c);
        out += "\\x";
        out += hex[byte >> 4];
        out += hex[byte & 0x0F];
    }
}

// The code point of the UTF-8 sequence `bytes`, known to be well formed.
std::uint32_t CodePoint(std::string_view bytes)
{
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (bytes.size() == 1)
        return lead;
    // Drops the lead byte's length bits: for E2 80 AE the mask is 0x0F, and `code` goes 2, 0x80,
    // 0x202E.
    std::uint32_t code = lead & (0x7F >> bytes.size());
    for (std::size_t i = 1; i < bytes.size(); ++i)
        code = (code << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
    return code;
}

bool Unsafe(std::uint32_t code)
{
    // Control characters, newline and tab included, then the marks that embed, override or isolate
    // text direction and so can reorder what is displayed.
    return code < 0x20 || (code >= 0x7F && code < 0xA0) || (code >= 0x202A && code <= 0x202E)
           || (code >= 0x2066 && code <= 0x2069);
}

}  // namespace

std::string PrintableText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const std::size_t valid = Utf8ValidPrefix(text);
        for (std::size_t i = 0; i < valid;) {
            const auto lead = static_cast<unsigned char>(text[i]);
            const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            const std::string_view character = text.substr(i, length);
            if (Unsafe(CodePoint(character)))
                AppendEscaped(out, character);
            else
                out += character;
            i += length;
        }
        if (valid == text.size())
            break;
        // One invalid byte is escaped, then checking resumes after it: a, FF, b gives a\xFFb.
        AppendEscaped(out, text.substr(valid, 1));
        text.remove_prefix(valid + 1);
    }
    return out;
}

std::string DefusedCell(std::string_view text)
{
    if (text.empty() || std::string_view("=+-@").find(text[0]) == std::string_view::npos)
        return std::string(text);
    const std::string_view body = text.substr(1);
    // "-12,5" stays a number; "-A1" and a lone "-" gain an apostrophe, so a spreadsheet takes them
    // as text.
    const bool number = !body.empty() && body[0] >= '0' && body[0] <= '9'
                        && body.find_first_not_of("0123456789.,  %") == std::string_view::npos;
    return number ? std::string(text) : "'" + std::string(text);
}

}  // namespace ardemix
