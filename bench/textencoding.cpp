/*
 * Works out which encoding a file's bytes are in and converts them to UTF-8. DecodeText goes from
 * the strongest evidence to the weakest: a byte-order mark, a zero byte beside the first
 * character, well-formed UTF-8, and last Windows-1252. That order matters, because Windows-1252
 * accepts nearly any bytes and would hide the other cases. The two converters share AppendUtf8 and
 * give up with no value on input they cannot map, rather than putting in a replacement character.
 */
#include "textencoding.h"

#include <array>
#include <cstdint>

#include "utf8.h"

namespace ardemix {

namespace {

// Expects a code point up to U+10FFFF that is not a surrogate; it does not check, so the callers
// must. The lead byte tells the length and each following byte carries 6 bits: U+00E9 becomes C3
// A9, U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::optional<std::string> FromUtf16(std::string_view bytes, bool littleEndian)
{
    // Units are two bytes; the even size also keeps the bytes[i + 1] read below within bounds.
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    std::string out;
    out.reserve(bytes.size());
    const auto unit = [&](std::size_t i) {
        // Through unsigned char, since a negative char would be sign-extended and spoil the upper
        // bits of the unit.
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<std::uint32_t>(littleEndian ? a | (b << 8) : (a << 8) | b);
    };
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        std::uint32_t code = unit(i);
        // A low surrogate met here has no high one before it, as a proper pair is consumed whole
        // below.
        if (code >= 0xDC00 && code <= 0xDFFF)
            return std::nullopt;
        if (code >= 0xD800 && code <= 0xDBFF) {
            // A high surrogate in the last unit has no partner left to read.
            if (i + 3 >= bytes.size())
                return std::nullopt;
            const std::uint32_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF)
                return std::nullopt;
            // Each half gives 10 bits above 0x10000: D83D DE00 is 0x10000 + 0xF400 + 0x200 =
            // U+1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            // Skips the low half; the loop's own step skips the high one.
            i += 2;
        }
        AppendUtf8(out, code);
    }
    return out;
}

// Bytes 0x80 to 0x9F of Windows-1252; 0 where the code page defines nothing.
constexpr std::array<std::uint16_t, 32> kWindows1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

std::optional<std::string> FromWindows1252(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Outside 0x80 to 0x9F the byte is its own code point, so E9 is U+00E9; within it the
        // table decides, and 80 gives U+20AC.
        std::uint32_t code = byte;
        if (byte >= 0x80 && byte < 0xA0) {
            code = kWindows1252High[byte - 0x80];
            if (code == 0)
                return std::nullopt;
        }
        AppendUtf8(out, code);
    }
    return out;
}

}  // namespace

std::string_view EncodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8: return "UTF-8";
    case TextEncoding::Utf8WithMark: return "UTF-8 avec BOM";
    case TextEncoding::Utf16LittleEndian: return "UTF-16 LE";
    case TextEncoding::Utf16BigEndian: return "UTF-16 BE";
    case TextEncoding::Windows1252: return "Windows-1252";
    }
    // Reached only by a value outside the enumerators.
    return "UTF-8";
}

std::size_t Utf8ValidPrefix(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t length = 1;
        // The offset moves past whole characters only, so a sequence cut off at the end is left
        // out entirely.
        if (!DecodeUtf8(text.substr(at), length))
            break;
        at += length;
    }
    return at;
}

std::optional<DecodedText> DecodeText(std::string_view bytes)
{
    constexpr std::string_view utf8Mark = "\xEF\xBB\xBF";
    if (bytes.starts_with(utf8Mark)) {
        bytes.remove_prefix(utf8Mark.size());
        // The mark settles the encoding: malformed text fails here instead of falling through to
        // Windows-1252, which would turn it into wrong letters.
        if (!IsUtf8(bytes))
            return std::nullopt;
        return DecodedText{TextEncoding::Utf8WithMark, std::string(bytes)};
    }
    for (const bool little : {true, false}) {
        if (bytes.starts_with(little ? std::string_view("\xFF\xFE") : std::string_view("\xFE\xFF"))) {
            auto text = FromUtf16(bytes.substr(2), little);
            if (!text)
                return std::nullopt;
            return DecodedText{little ? TextEncoding::Utf16LittleEndian : TextEncoding::Utf16BigEndian,
                               std::move(*text)};
        }
    }
    // UTF-16 saved without its mark: text that starts with a character of
    // the ASCII range has a zero byte beside it, which no other encoding of
    // text holds.
    if (bytes.size() >= 2 && bytes.size() % 2 == 0 && (bytes[0] == '\0') != (bytes[1] == '\0')) {
        const bool little = bytes[1] == '\0';
        // Without a mark this is a guess: "A" as 41 00 suggests little-endian. If the conversion
        // fails or yields a zero character, the guess is dropped and the bytes go on to the tests
        // below, whereas a marked file fails outright.
        if (auto text = FromUtf16(bytes, little); text && text->find('\0') == std::string::npos)
            return DecodedText{little ? TextEncoding::Utf16LittleEndian : TextEncoding::Utf16BigEndian,
                               std::move(*text)};
    }
    // Must come before Windows-1252, which would read the UTF-8 pair C3 A9 as two characters. Pure
    // ASCII and empty input also end here, as UTF-8.
    if (IsUtf8(bytes))
        return DecodedText{TextEncoding::Utf8, std::string(bytes)};
    auto text = FromWindows1252(bytes);
    if (!text)
        return std::nullopt;
    return DecodedText{TextEncoding::Windows1252, std::move(*text)};
}

}  // namespace ardemix
