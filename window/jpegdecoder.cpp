#include "jpegdecoder.h"

#include <csetjmp>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>
#include <jerror.h>

namespace ardemix {

namespace {

// libjpeg reports a fatal error through error_exit, which must not return;
// the default one ends the process. Ours jumps back into the decode.
struct ErrorManager {
    jpeg_error_mgr pub;  // first member: libjpeg only sees this part
    std::jmp_buf jump;
};

[[noreturn]] void JumpBack(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Warnings (corrupt or truncated data) are not errors and print nothing: the
// picture shows as far as its data goes.
void Silent(j_common_ptr) {}

// Called by libjpeg while it reads the picture data, after each scan header
// among others: stops a picture with more scans than allowed.
void LimitScans(j_common_ptr cinfo)
{
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans)
        ERREXIT1(cinfo, JERR_IMAGE_TOO_BIG, kMaxPictureSide);
}

// Owns one decompression; releasing it also covers an allocator that throws.
struct Decoder {
    jpeg_decompress_struct cinfo{};  // zeroed: destroying it is safe at any point
    ErrorManager errors{};
    jpeg_progress_mgr progress{};

    Decoder()
    {
        cinfo.err = jpeg_std_error(&errors.pub);
        errors.pub.error_exit = JumpBack;
        errors.pub.output_message = Silent;
    }
    ~Decoder() { jpeg_destroy_decompress(&cinfo); }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
};

// Refuse a picture beyond the limits before libjpeg allocates its
// whole-picture buffers or the caller its rows.
void RefuseOversize(j_decompress_ptr cinfo)
{
    constexpr JDIMENSION side = kMaxPictureSide;
    if (cinfo->image_width > side || cinfo->image_height > side)
        ERREXIT1(cinfo, JERR_IMAGE_TOO_BIG, side);
    std::size_t bytes = std::size_t{cinfo->image_width} * 3 * cinfo->image_height;
    // A progressive or multi-scan picture keeps every coefficient until its last scan.
    if (jpeg_has_multiple_scans(cinfo)) {
        for (int c = 0; c < cinfo->num_components; ++c) {
            const jpeg_component_info& component = cinfo->comp_info[c];
            bytes += std::size_t{component.width_in_blocks} * component.height_in_blocks *
                     sizeof(JBLOCK);
        }
    }
    if (bytes > kMaxPictureBytes)
        ERREXIT1(cinfo, JERR_IMAGE_TOO_BIG, side);
}

// CMYK pictures as Adobe writes them (with its marker) hold inverted values.
void CmykToRgb(const JSAMPLE* in, unsigned char* out, JDIMENSION width, bool inverted)
{
    for (JDIMENSION x = 0; x < width; ++x, in += 4, out += 3) {
        const unsigned k = inverted ? in[3] : 255u - in[3];
        for (int i = 0; i < 3; ++i) {
            const unsigned ink = inverted ? in[i] : 255u - in[i];
            out[i] = static_cast<unsigned char>(ink * k / 255u);
        }
    }
}

void ReadPicture(j_decompress_ptr cinfo, const RgbAllocator& allocate)
{
    jpeg_read_header(cinfo, TRUE);
    RefuseOversize(cinfo);
    // libjpeg converts everything to RGB except CMYK, done by hand below.
    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(cinfo);

    const JDIMENSION width = cinfo->output_width;
    const RgbRows rows = allocate(static_cast<int>(width), static_cast<int>(cinfo->output_height));
    if (rows.first == nullptr)
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
    JSAMPARRAY cmykRow = nullptr;
    if (cmyk)
        cmykRow = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                              width * 4, 1);
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row = rows.first + std::size_t{cinfo->output_scanline} * rows.stride;
        // Memory and file sources never suspend; a row not given would loop forever.
        if (jpeg_read_scanlines(cinfo, cmyk ? cmykRow : &row, 1) != 1)
            ERREXIT(cinfo, JERR_CANT_SUSPEND);
        if (cmyk)
            CmykToRgb(cmykRow[0], row, width, cinfo->saw_Adobe_marker);
    }
    // Every row is there: what follows the picture data does not matter, and
    // jpeg_destroy_decompress releases the rest.
}

// Only trivially destructible frames lie between this setjmp and the
// error_exit that jumps back to it.
template <class Attach>
int Decode(Decoder& decoder, const Attach& attach, const RgbAllocator& allocate)
{
    if (setjmp(decoder.errors.jump))
        return decoder.errors.pub.msg_code;
    jpeg_create_decompress(&decoder.cinfo);
    // Set after creation, which clears everything but the error manager.
    decoder.progress.progress_monitor = LimitScans;
    decoder.cinfo.progress = &decoder.progress;
    attach(&decoder.cinfo);
    ReadPicture(&decoder.cinfo, allocate);
    return 0;
}

}  // namespace

int DecodeJpeg(std::span<const unsigned char> data, const RgbAllocator& allocate)
{
    static_assert(sizeof(unsigned long) >= sizeof(std::size_t));
    Decoder decoder;
    return Decode(
        decoder,
        [data](j_decompress_ptr cinfo) {
            jpeg_mem_src(cinfo, data.data(), static_cast<unsigned long>(data.size()));
        },
        allocate);
}

int DecodeJpeg(std::FILE* file, const RgbAllocator& allocate)
{
    Decoder decoder;
    return Decode(
        decoder, [file](j_decompress_ptr cinfo) { jpeg_stdio_src(cinfo, file); }, allocate);
}

int JpegEmptyInputError() { return JERR_INPUT_EMPTY; }

int JpegTooBigError() { return JERR_IMAGE_TOO_BIG; }

}  // namespace ardemix
