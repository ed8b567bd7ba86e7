#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace ardemix {

// The encodings a notebook file comes back in once a spreadsheet has saved
// it: the notebook's own UTF-8 (with or without its byte-order mark), the
// "Unicode text" of spreadsheets (UTF-16 with a byte-order mark) and the
// Windows code page of a French or English spreadsheet's plain CSV.
enum class TextEncoding {
    Utf8,
    Utf8WithMark,
    Utf16LittleEndian,
    Utf16BigEndian,
    Windows1252,
};

// "UTF-8", "UTF-8 avec BOM", "UTF-16 LE", "UTF-16 BE", "Windows-1252".
std::string_view EncodingName(TextEncoding encoding);

struct DecodedText {
    TextEncoding Encoding = TextEncoding::Utf8;
    std::string Utf8;  // without the byte-order mark
};

// The length of the longest start of `text` that is well-formed UTF-8 (no
// overlong forms, surrogates or code points above U+10FFFF).
std::size_t Utf8ValidPrefix(std::string_view text);
inline bool IsUtf8(std::string_view text) { return Utf8ValidPrefix(text) == text.size(); }

// `bytes` as UTF-8 text: a byte-order mark decides (UTF-8, UTF-16 LE or BE);
// without one, text whose first character is ASCII with a zero byte beside
// it is UTF-16 (LE or BE by the zero's place), well-formed UTF-8 is taken as
// it is and anything else is read as Windows-1252. Nothing when the bytes cannot be that text (a UTF-16 file
// of an odd length or with a lone surrogate, a byte Windows-1252 leaves
// undefined, a UTF-8 byte-order mark before malformed UTF-8).
std::optional<DecodedText> DecodeText(std::string_view bytes);

}  // namespace ardemix
