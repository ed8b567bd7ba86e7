// libFuzzer target: any bytes into the JPEG decoder, which must give a picture
// or an error number without crashing, leaking or allocating beyond its limits.
#include "jpegdecoder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace {

// libjpeg is not instrumented, so its writes into the rows escape
// AddressSanitizer: a guard after the last row catches any that overrun.
constexpr std::size_t kGuard = 64;
constexpr unsigned char kGuardByte = 0xA5;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<unsigned char> pixels;
    const int error = ardemix::DecodeJpeg(
        std::span<const unsigned char>(data, size), [&pixels](int width, int height) {
            // Rows are only asked for a picture that passed the limits.
            if (width < 1 || height < 1 || width > ardemix::kMaxPictureSide ||
                height > ardemix::kMaxPictureSide)
                __builtin_trap();
            const std::size_t stride = std::size_t(width) * 3;
            pixels.assign(stride * std::size_t(height) + kGuard, kGuardByte);
            return ardemix::RgbRows{pixels.data(), stride};
        });
    if (error < 0)
        __builtin_trap();
    if (!pixels.empty() &&
        !std::all_of(pixels.end() - kGuard, pixels.end(), [](unsigned char b) { return b == kGuardByte; }))
        __builtin_trap();
    return 0;
}
