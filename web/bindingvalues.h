#pragma once
// What the embind layers hand between JavaScript and the libraries: bytes
// in, arrays of texts out.
#include <emscripten/val.h>

#include <string>
#include <vector>

namespace ardemix {

// A Uint8Array's bytes, copied once into the module's memory.
inline std::string BytesOf(const emscripten::val& array)
{
    std::string bytes(array["length"].as<std::size_t>(), '\0');
    emscripten::val(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<unsigned char*>(bytes.data())))
        .call<void>("set", array);
    return bytes;
}

// Texts as a JavaScript array of strings.
inline emscripten::val Strings(const std::vector<std::string>& texts)
{
    emscripten::val array = emscripten::val::array();
    for (const std::string& text : texts)
        array.call<void>("push", text);
    return array;
}

}  // namespace ardemix
