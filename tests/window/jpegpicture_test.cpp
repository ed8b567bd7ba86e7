// The picture loader on pictures and damaged files made here: what loads,
// with which pixels, and which message every failure gives.
#include "handlererror.h"
#include "jpegdecoder.h"
#include "jpegpicture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <initializer_list>
#include <ostream>
#include <jpeglib.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace ardemix {
namespace {

using Bytes = std::vector<unsigned char>;

constexpr int kWidth = 48;
constexpr int kHeight = 64;

struct Encoding {
    J_COLOR_SPACE space = JCS_RGB;
    bool progressive = false;
    int scans = 0;  // greyscale only: a progressive script of exactly this many scans
};

// A valid progressive script of `count` scans (2 to 704) for one component:
// the DC coefficient and bands of AC coefficients, each sent first with some
// bits left out (Al) and then refined one bit per scan.
std::vector<jpeg_scan_info> ScanScript(int count)
{
    constexpr int maxBits = 10;  // libjpeg's largest Al for 8-bit samples
    std::vector<jpeg_scan_info> script;
    const auto band = [&script](int first, int last, int scans) {
        script.push_back({1, {0}, first, last, 0, scans - 1});
        for (int bit = scans - 1; bit > 0; --bit)
            script.push_back({1, {0}, first, last, bit, bit - 1});
    };
    const int dcScans = std::min(maxBits + 1, count - 1);
    band(0, 0, dcScans);
    const int acScans = count - dcScans;
    const int bands = std::min(63, (acScans + maxBits) / (maxBits + 1));
    for (int b = 0, first = 1; b < bands; ++b, ++first) {
        const int last = b == bands - 1 ? 63 : first;
        band(first, last, acScans / bands + (b < acScans % bands ? 1 : 0));
        first = last;
    }
    return script;
}

// A kWidth x kHeight JPEG, left half red and right half blue (in grey: their
// luma). CMYK goes in inverted, as Adobe stores it.
Bytes Encode(Encoding encoding = {})
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    const int components = encoding.space == JCS_GRAYSCALE ? 1 : encoding.space == JCS_CMYK ? 4 : 3;
    cinfo.image_width = kWidth;
    cinfo.image_height = kHeight;
    cinfo.input_components = components;
    cinfo.in_color_space = encoding.space;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    if (encoding.progressive)
        jpeg_simple_progression(&cinfo);
    const std::vector<jpeg_scan_info> script = ScanScript(std::max(encoding.scans, 2));
    if (encoding.scans > 0) {
        cinfo.scan_info = script.data();
        cinfo.num_scans = static_cast<int>(script.size());
    }
    jpeg_start_compress(&cinfo, TRUE);

    Bytes row;
    for (int x = 0; x < kWidth; ++x) {
        const bool red = x < kWidth / 2;
        if (components == 1)
            row.push_back(red ? 76 : 29);
        else
            row.insert(row.end(), {red ? JSAMPLE{255} : JSAMPLE{0}, 0, red ? JSAMPLE{0} : JSAMPLE{255}});
        if (components == 4)
            row.push_back(255);
    }
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes jpeg(buffer, buffer + size);
    std::free(buffer);
    return jpeg;
}

// Offset of the first of `codes` among the header's markers.
std::size_t MarkerOffset(const Bytes& jpeg, std::initializer_list<unsigned char> codes)
{
    std::size_t at = 2;  // after the start marker
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        for (unsigned char code : codes)
            if (jpeg[at + 1] == code)
                return at;
        at += 2 + (std::size_t{jpeg[at + 2]} << 8 | jpeg[at + 3]);
    }
    ADD_FAILURE() << "marker not found";
    return jpeg.size();
}

std::size_t DataStart(const Bytes& jpeg) { return MarkerOffset(jpeg, {0xDA}); }

// The same picture data under a header announcing another size.
Bytes Announcing(int width, int height, Encoding encoding = {})
{
    Bytes jpeg = Encode(encoding);
    const std::size_t frame = MarkerOffset(jpeg, {0xC0, 0xC1, 0xC2});
    jpeg[frame + 5] = static_cast<unsigned char>(height >> 8);
    jpeg[frame + 6] = static_cast<unsigned char>(height);
    jpeg[frame + 7] = static_cast<unsigned char>(width >> 8);
    jpeg[frame + 8] = static_cast<unsigned char>(width);
    return jpeg;
}

Bytes Cut(Bytes jpeg, std::size_t size)
{
    jpeg.resize(size);
    return jpeg;
}

void Write(const QString& path, const Bytes& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

// Fixtures: each makes what a case finds at its path.
using Fixture = void (*)(const QString& path);

void Baseline(const QString& path) { Write(path, Encode()); }
void Progressive(const QString& path) { Write(path, Encode({JCS_RGB, true})); }
void Greyscale(const QString& path) { Write(path, Encode({JCS_GRAYSCALE})); }
void Cmyk(const QString& path) { Write(path, Encode({JCS_CMYK})); }
void CutInData(const QString& path)
{
    const Bytes jpeg = Encode();
    Write(path, Cut(jpeg, (DataStart(jpeg) + jpeg.size()) / 2));
}
template <int scans>
void Scans(const QString& path)
{
    const Bytes jpeg = Encode({JCS_GRAYSCALE, true, scans});
    // Each scan starts with its marker, a byte pair the coded data never holds.
    std::size_t markers = 0;
    for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
        markers += jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA;
    ASSERT_EQ(markers, std::size_t{scans});
    Write(path, jpeg);
}
void Nothing(const QString&) {}
void Folder(const QString& path) { QDir().mkpath(path); }
// Opening a FIFO for reading waits for a writer: none ever comes here.
void Fifo(const QString& path) { ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0); }
void Empty(const QString& path) { Write(path, {}); }
void Text(const QString& path) { Write(path, Bytes{'M', 'o', 't', 'e', 'u', 'r', '\n'}); }
void Png(const QString& path)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB888);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path, "PNG"));
}
void StartMarkerOnly(const QString& path) { Write(path, Cut(Encode(), 2)); }
void CutBeforeData(const QString& path)
{
    const Bytes jpeg = Encode();
    Write(path, Cut(jpeg, DataStart(jpeg)));
}
void Huge(const QString& path) { Write(path, Announcing(20000, 20000)); }

// Each case runs in a temporary current folder and loads a relative path, as
// the program does.
class PictureFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        previous_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(folder_.path()));
        ASSERT_TRUE(QDir().mkdir(QStringLiteral("image")));
    }
    void TearDown() override { QDir::setCurrent(previous_); }

    static inline const QString kPath = QStringLiteral("image/batF.jpg");

private:
    QTemporaryDir folder_;
    QString previous_;
};

std::string CaseName(const char* name)
{
    std::string id;
    for (const char* c = name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            id += *c;
    return id;
}

void ExpectNear(const QImage& image, int x, int y, QColor expected)
{
    const QColor actual = image.pixelColor(x, y);
    constexpr int tolerance = 12;  // lossy coding of flat colours
    EXPECT_NEAR(actual.red(), expected.red(), tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(actual.green(), expected.green(), tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(actual.blue(), expected.blue(), tolerance) << "at " << x << "," << y;
}

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kMissing(128, 128, 128);  // libjpeg's grey for data that never came

struct Loadable {
    const char* name;
    Fixture make;
    QColor topLeft;
    QColor bottomRight;
};

void PrintTo(const Loadable& c, std::ostream* os) { *os << c.name; }

class Loads : public PictureFolder, public ::testing::WithParamInterface<Loadable> {};

TEST_P(Loads, WithItsSizeAndPixels)
{
    const Loadable& c = GetParam();
    c.make(kPath);
    const QImage image = LoadPicture(kPath);
    ASSERT_EQ(image.size(), QSize(kWidth, kHeight));
    ExpectNear(image, 2, 2, c.topLeft);
    ExpectNear(image, kWidth - 3, kHeight - 3, c.bottomRight);
}

INSTANTIATE_TEST_SUITE_P(Pictures, Loads, ::testing::Values(
    //       name               fixture           top left            bottom right
    Loadable{"baseline",        Baseline,         kRed,               kBlue},
    Loadable{"progressive",     Progressive,      kRed,               kBlue},
    Loadable{"greyscale",       Greyscale,        QColor(76, 76, 76), QColor(29, 29, 29)},
    Loadable{"CMYK",            Cmyk,             kRed,               kBlue},
    Loadable{"most scans",      Scans<kMaxScans>, QColor(76, 76, 76), QColor(29, 29, 29)},
    Loadable{"cut in the data", CutInData,        kRed,               kMissing}),
    [](const auto& info) { return CaseName(info.param.name); });

TEST_F(PictureFolder, ZeroByteFileGivesNoPictureAndNoError)
{
    Empty(kPath);
    EXPECT_TRUE(LoadPicture(kPath).isNull());
}

struct Unloadable {
    const char* name;
    Fixture make;
    const char* message;  // %s: the path as passed
};

void PrintTo(const Unloadable& c, std::ostream* os) { *os << c.name; }

class Fails : public PictureFolder, public ::testing::WithParamInterface<Unloadable> {};

TEST_P(Fails, WithItsMessage)
{
    const Unloadable& c = GetParam();
    c.make(kPath);
    try {
        LoadPicture(kPath);
        FAIL() << "loaded";
    } catch (const HandlerError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(c.message).replace("%s", kPath));
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, Fails, ::testing::Values(
    //         name                   fixture               message
    Unloadable{"missing file",        Nothing,              "Impossible d'ouvrir le fichier %s"},
    Unloadable{"folder",              Folder,               "Impossible d'ouvrir le fichier %s"},
    Unloadable{"FIFO",                Fifo,                 "Impossible d'ouvrir le fichier %s"},
    Unloadable{"text file",           Text,                 "Erreur JPEG #53"},
    Unloadable{"PNG named jpg",       Png,                  "Erreur JPEG #53"},
    Unloadable{"start marker only",   StartMarkerOnly,      "Erreur JPEG #51"},
    Unloadable{"cut before the data", CutBeforeData,        "Erreur JPEG #59"},
    Unloadable{"20000 x 20000",       Huge,                 "Erreur JPEG #41"},
    Unloadable{"one scan too many",   Scans<kMaxScans + 1>, "Erreur JPEG #41"},
    Unloadable{"700 scans",           Scans<700>,           "Erreur JPEG #41"}),
    [](const auto& info) { return CaseName(info.param.name); });

// Headers near the limits, straight into the decoder: a refused picture is
// refused before its rows are asked for.
struct Announced {
    const char* name;
    int width;
    int height;
    bool progressive;
    bool accepted;
};

void PrintTo(const Announced& c, std::ostream* os) { *os << c.name; }

class Limits : public ::testing::TestWithParam<Announced> {};

TEST_P(Limits, RefuseBeforeAllocating)
{
    const Announced& c = GetParam();
    const Bytes jpeg = Announcing(c.width, c.height, {JCS_RGB, c.progressive});
    Bytes pixels;
    bool asked = false;
    const int error = DecodeJpeg(jpeg, [&](int width, int height) {
        asked = true;
        pixels.resize(std::size_t(width) * 3 * std::size_t(height));
        return RgbRows{pixels.data(), std::size_t(width) * 3};
    });
    EXPECT_EQ(error, c.accepted ? 0 : JpegTooBigError());
    EXPECT_EQ(asked, c.accepted);
}

INSTANTIATE_TEST_SUITE_P(Headers, Limits, ::testing::Values(
    //        name                       width  height progressive accepted
    Announced{"widest accepted",         16384, 8,     false,      true},
    Announced{"one pixel too wide",      16385, 8,     false,      false},
    Announced{"one pixel too tall",      8,     16385, false,      false},
    Announced{"20000 x 20000",           20000, 20000, false,      false},
    // Sides within the limit, but 286 MiB of pixels.
    Announced{"10000 x 10000",           10000, 10000, false,      false},
    // 183 MiB of pixels pass; with libjpeg's coefficients for the scans they do not.
    Announced{"progressive 8000 x 8000", 8000,  8000,  true,       false}),
    [](const auto& info) { return CaseName(info.param.name); });

// The pictures the program ships load and fit its 790 x 266 picture area.
class Shipped : public ::testing::TestWithParam<const char*> {};

TEST_P(Shipped, LoadsAndFitsThePictureArea)
{
    const QImage image = LoadPicture(QStringLiteral(ARDEMIX_RUN_DIR "/image/") + GetParam());
    ASSERT_FALSE(image.isNull());
    EXPECT_LE(image.width(), 790);
    EXPECT_LE(image.height(), 266);
    EXPECT_GE(image.width(), 790 / 2);
    EXPECT_GE(image.height(), 266 / 2);
}

INSTANTIATE_TEST_SUITE_P(RunFolder, Shipped, ::testing::Values("moteur.jpg", "batO.jpg", "batF.jpg"),
                         [](const auto& info) { return CaseName(info.param); });

}  // namespace
}  // namespace ardemix
