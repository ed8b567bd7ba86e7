#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

namespace ardemix {

// The one reading of UTF-8 in the program's own code.

// The UTF-8 character at the start of `text`: its code point, with its
// length in bytes; nothing when the first byte starts no valid character
// (overlong forms, surrogates and values above U+10FFFF are not valid).
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& length);

// A character shown as it is: neither a C0 or C1 control character nor DEL.
bool IsPrintable(char32_t c);

// Whether `byte` starts a character (is not a continuation byte).
inline bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

// The characters of valid UTF-8 text (its bytes that start a character), so
// that accented text lines up and is cut by characters.
std::size_t CharacterCount(std::string_view text);

}  // namespace ardemix
