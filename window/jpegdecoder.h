#pragma once
// JPEG decoding with libjpeg-turbo, free of Qt so that the fuzzer can drive it
// on its own.
#include <cstddef>
#include <cstdio>
#include <functional>
#include <span>

namespace ardemix {

// The picture area is 790 x 266 pixels: a header announcing more than this is
// a damaged or hostile file, refused before anything of its size is
// allocated, libjpeg's own whole-picture buffers included.
inline constexpr int kMaxPictureSide = 16384;
inline constexpr std::size_t kMaxPictureBytes = std::size_t{200} << 20;
// Every scan of a progressive picture is a pass over all its coefficients, so
// a small file of thousands of tiny scans takes seconds to decode. Encoders
// write ten or so scans; more than this is refused as soon as the scan after
// the last one allowed begins.
inline constexpr int kMaxScans = 100;

// Where the decoded rows go: asked once, after the header has passed the
// limits above, for `height` rows of `width` RGB pixels (3 bytes each).
// Returns the first row and the distance in bytes between rows, or a null
// `first` when no memory is available.
struct RgbRows {
    unsigned char* first = nullptr;
    std::size_t stride = 0;
};
using RgbAllocator = std::function<RgbRows(int width, int height)>;

// Decode a whole JPEG into rows given by `allocate`. Return 0, or libjpeg's
// error number (its msg_code) when the picture cannot be decoded; the rows
// are then incomplete and must be dropped. Warnings are not failures: a
// truncated file decodes with its missing part grey.
int DecodeJpeg(std::span<const unsigned char> data, const RgbAllocator& allocate);
int DecodeJpeg(std::FILE* file, const RgbAllocator& allocate);

// libjpeg's error number for an input without a single byte.
int JpegEmptyInputError();
// The error number of a picture refused by the limits above, the number of
// scans included.
int JpegTooBigError();

}  // namespace ardemix
