// The corner readers of BMP and GIF files against Qt's own decoders on the
// same bytes, the partial reads of huge pictures, and the JPEG header checks.

#include "image_file_writers.h"
#include "picture/bmp_reader.h"
#include "picture/gif_reader.h"
#include "picture/image_import.h"
#include "picture/jpeg_header.h"
#include "picture/picture_buffer.h"
#include "picture/picture_file.h"
#include "picture_test_util.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>

using namespace pelmora;
using namespace pelmora::test;

namespace {

// The top-left 72 x rows pixels of Qt's decode of the whole file.
QImage qtCorner(const QByteArray &bytes, const char *format, int rows)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoTransform(false);
    const QImage whole = reader.read();
    if (whole.isNull())
        return {};
    return whole.copy(0, 0, std::min(whole.width(), kPictureWidth), std::min(whole.height(), rows))
        .convertToFormat(QImage::Format_ARGB32);
}

// The first pixel where two corners differ, for the failure message.
std::string firstDifference(const QImage &ours, const QImage &qt)
{
    if (ours.size() != qt.size())
        return "sizes differ";
    for (int y = 0; y < qt.height(); ++y) {
        for (int x = 0; x < qt.width(); ++x) {
            if (ours.pixel(x, y) != qt.pixel(x, y)) {
                return "at (" + std::to_string(x) + ", " + std::to_string(y) + "): ours "
                    + QString::number(ours.pixel(x, y), 16).toStdString() + ", Qt "
                    + QString::number(qt.pixel(x, y), 16).toStdString();
            }
        }
    }
    return {};
}

// A GIF or BMP file held in memory, read as the import reads it: its header
// and the corner our reader gives (none when the header does not read).
struct GifReading
{
    HeaderStatus status = HeaderStatus::Invalid;
    GifHeader header;
    std::optional<QImage> corner;
};

GifReading readGif(const QByteArray &bytes, int rows)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    GifReading reading;
    reading.status = readGifHeader(buffer, reading.header);
    if (reading.status == HeaderStatus::Read)
        reading.corner = readGifCorner(buffer, reading.header, rows);
    return reading;
}

struct BmpReading
{
    std::optional<BmpHeader> header;
    std::optional<QImage> corner;
};

BmpReading readBmp(const QByteArray &bytes, int rows)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    BmpReading reading;
    reading.header = readBmpHeader(buffer);
    if (reading.header)
        reading.corner = readBmpCorner(buffer, *reading.header, rows);
    return reading;
}

std::string rowName(const char *name)
{
    std::string s = name;
    for (char &c : s) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return s;
}

QList<QRgb> greys(int count)
{
    QList<QRgb> palette;
    for (int i = 0; i < count; ++i) {
        const int v = count == 1 ? 0 : i * 255 / (count - 1);
        palette << qRgb(v, (v * 7) & 0xFF, 255 - v);
    }
    return palette;
}

struct BmpCase
{
    const char *name;
    BmpLayout layout;
};

BmpLayout bmp(int width, int height, int bits, bool topDown, std::function<quint32(int, int)> pixel)
{
    BmpLayout layout;
    layout.width = width;
    layout.height = height;
    layout.bitsPerPixel = bits;
    layout.topDown = topDown;
    layout.pixel = std::move(pixel);
    if (bits <= 8)
        layout.palette = greys(1 << bits);
    return layout;
}

BmpLayout with(BmpLayout layout, const std::function<void(BmpLayout &)> &change)
{
    change(layout);
    return layout;
}

const auto checker = [](int levels) {
    return [levels](int x, int y) { return quint32((x / 3 + y) % levels); };
};
const auto colours24 = [](int x, int y) { return quint32((x * 37 + y * 11) & 0xFF) << 16 | quint32(y * 9 & 0xFF) << 8 | quint32(x * 5 & 0xFF); };
const auto colours32 = [](int x, int y) { return quint32((x + y) * 17 & 0xFF) << 24 | colours24(x, y); };
const auto colours16 = [](int x, int y) { return quint32((x * 331 + y * 97) & 0xFFFF); };

void PrintTo(const BmpCase &row, std::ostream *os)
{
    *os << row.name;
}

class BmpCornerTest : public ::testing::TestWithParam<BmpCase>
{
};

TEST_P(BmpCornerTest, GivesQtsPixels)
{
    const BmpLayout &layout = GetParam().layout;
    const QByteArray bytes = bmpFile(layout);
    const QImage expected = qtCorner(bytes, "bmp", kLargePictureHeight);
    ASSERT_FALSE(expected.isNull()) << "Qt reads the file";

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const std::optional<BmpHeader> header = readBmpHeader(buffer);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->width, layout.width);
    EXPECT_EQ(header->height, layout.height);
    EXPECT_EQ(header->topDown, layout.topDown);
    const std::optional<QImage> corner = readBmpCorner(buffer, *header, kLargePictureHeight);
    ASSERT_TRUE(corner);
    EXPECT_EQ(firstDifference(*corner, expected), "");
}

INSTANTIATE_TEST_SUITE_P(Variants, BmpCornerTest, ::testing::Values(
    BmpCase{"1 bit bottom-up", bmp(100, 40, 1, false, checker(2))},
    BmpCase{"1 bit top-down", bmp(100, 40, 1, true, checker(2))},
    BmpCase{"1 bit white first", with(bmp(30, 9, 1, false, checker(2)), [](BmpLayout &s) {
                s.palette = {qRgb(255, 255, 255), qRgb(0, 0, 0)};
            })},
    BmpCase{"1 bit one colour", with(bmp(30, 9, 1, false, checker(2)), [](BmpLayout &s) { s.palette = {qRgb(9, 9, 9)}; })},
    BmpCase{"4 bit bottom-up odd width", bmp(75, 31, 4, false, checker(16))},
    BmpCase{"4 bit top-down", bmp(40, 20, 4, true, checker(16))},
    BmpCase{"8 bit bottom-up", bmp(101, 29, 8, false, checker(256))},
    BmpCase{"8 bit top-down", bmp(101, 29, 8, true, checker(256))},
    BmpCase{"8 bit short colour table", with(bmp(50, 10, 8, false, checker(7)), [](BmpLayout &s) { s.palette = greys(3); })},
    BmpCase{"16 bit five five five", bmp(90, 30, 16, false, colours16)},
    BmpCase{"16 bit fields five six five", with(bmp(90, 30, 16, true, colours16), [](BmpLayout &s) {
                s.compression = 3;
                s.masks[0] = 0xF800;
                s.masks[1] = 0x07E0;
                s.masks[2] = 0x001F;
            })},
    BmpCase{"24 bit bottom-up", bmp(100, 40, 24, false, colours24)},
    BmpCase{"24 bit top-down", bmp(100, 40, 24, true, colours24)},
    BmpCase{"24 bit narrow and short", bmp(7, 3, 24, false, colours24)},
    BmpCase{"32 bit", bmp(80, 30, 32, false, colours32)},
    BmpCase{"32 bit fields with alpha", with(bmp(80, 30, 32, true, colours32), [](BmpLayout &s) {
                s.compression = 3;
                s.infoSize = 108;
                s.masks[0] = 0x00FF0000;
                s.masks[1] = 0x0000FF00;
                s.masks[2] = 0x000000FF;
                s.masks[3] = 0xFF000000;
            })},
    BmpCase{"32 bit fields ten bits", with(bmp(80, 30, 32, false, colours32), [](BmpLayout &s) {
                s.compression = 3;
                s.masks[0] = 0x3FF00000;
                s.masks[1] = 0x000FFC00;
                s.masks[2] = 0x000003FF;
            })},
    BmpCase{"32 bit version 5 header alpha", with(bmp(80, 30, 32, false, colours32), [](BmpLayout &s) {
                s.infoSize = 124;
                s.masks[3] = 0xFF000000;
            })},
    BmpCase{"old header 24 bit", with(bmp(80, 30, 24, false, colours24), [](BmpLayout &s) { s.infoSize = 12; })},
    BmpCase{"old header 8 bit", with(bmp(80, 30, 8, false, checker(256)), [](BmpLayout &s) { s.infoSize = 12; })},
    BmpCase{"run-length 8 bit", with(bmp(120, 40, 8, false, checker(256)), [](BmpLayout &s) { s.compression = 1; })},
    BmpCase{"run-length 4 bit", with(bmp(121, 35, 4, false, checker(16)), [](BmpLayout &s) { s.compression = 2; })}),
    [](const ::testing::TestParamInfo<BmpCase> &row) { return rowName(row.param.name); });

TEST(BmpCorner, ATopDownFileIsThePictureAsStored)
{
    // top_down_72x15.bmp: rows stored top first (height -15); black along the
    // top row and down column 2 over the first five rows.
    const std::optional<int> height = readImageHeight(picturePath("top_down_72x15.bmp"));
    EXPECT_EQ(height, 15);
    const std::optional<ImageImport> import = importImage(picturePath("top_down_72x15.bmp"));
    ASSERT_TRUE(import);
    EXPECT_EQ(import->height, 28);
    EXPECT_EQ(import->bits, bitsWhere(28, [](int x, int y) { return y == 0 || (x == 2 && y < 5); }));
}

// A top-down run-length file of 72 x 15 whose pixel offset points into the
// headers and whose run-length data ends after one byte: a corner, when
// the reader gives one, has the pixels Qt gives.
TEST(BmpCorner, ACutRunLengthFileGivesQtsPixelsOrNone)
{
    const QByteArray bytes = QByteArray::fromHex(
        "424dde0c000000003600000000002800000048000000f1ffffff0100080001000000"
        "a80c0001530b00000000000001000000ffffffffff421060ff");
    const BmpReading read = readBmp(bytes, kLargePictureHeight);
    ASSERT_TRUE(read.header);
    if (read.corner) {
        EXPECT_EQ(firstDifference(*read.corner, qtCorner(bytes, "bmp", kLargePictureHeight)), "");
    }
}

// A bottom-up run-length file whose pixel offset points into its colour
// table: where the stream starts is not agreed on, and it is not read. The
// same file with the offset past the table is.
TEST(BmpCorner, ARunLengthStreamStartingInsideTheColourTableIsNotRead)
{
    BmpLayout layout = bmp(72, 20, 8, false, [](int x, int y) { return quint32((x + y) % 4); });
    layout.compression = 1;
    layout.palette = {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(0, 0, 255)};
    QByteArray bytes = bmpFile(layout);
    ASSERT_TRUE(readBmp(bytes, kLargePictureHeight).corner);
    // bfOffBits: 54, the first colour of the table, instead of 54 + 16.
    bytes[10] = char(54);
    const BmpReading read = readBmp(bytes, kLargePictureHeight);
    ASSERT_TRUE(read.header);
    EXPECT_FALSE(read.corner);
}

// A 4 x 2 run-length file whose stream ends after its bottom row leaves
// the top row to whatever the decoder held, and one whose runs cross the end
// of a row or that jumps out of the picture is read differently by different
// decoders: none of these corners is read. With both rows given run by run,
// or with a jump inside the picture, it is.
TEST(BmpCorner, ARunLengthStreamMustGiveEveryPixelOfTheCorner)
{
    const auto file = [](const QByteArray &stream) {
        QByteArray bytes = "BM";
        putLe32(bytes, quint32(14 + 40 + 8 + stream.size()));
        putLe32(bytes, 0);
        putLe32(bytes, 14 + 40 + 8);
        putLe32(bytes, 40);
        putLe32(bytes, 4);  // width
        putLe32(bytes, 2);  // height, bottom-up
        putLe16(bytes, 1);
        putLe16(bytes, 8);
        putLe32(bytes, 1);  // RLE8
        putLe32(bytes, quint32(stream.size()));
        putLe32(bytes, 0);
        putLe32(bytes, 0);
        putLe32(bytes, 2);  // colours used
        putLe32(bytes, 0);
        bytes += QByteArray::fromHex("00000000ffffff00");
        return bytes + stream;
    };
    const auto readCorner = [](const QByteArray &bytes) {
        const BmpReading read = readBmp(bytes, kSmallPictureHeight);
        EXPECT_TRUE(read.header);
        return read.corner;
    };
    EXPECT_FALSE(readCorner(file(QByteArray::fromHex("04010000" "0001"))));
    // A run, or pixels given one by one, crossing the end of a 4-pixel row.
    EXPECT_FALSE(readCorner(file(QByteArray::fromHex("05010000" "04000001"))));
    EXPECT_FALSE(readCorner(file(QByteArray::fromHex("00050101010101000000" "04000001"))));
    // A jump out of the picture after both rows were given: Qt puts the
    // next run back into the top row.
    EXPECT_FALSE(readCorner(file(QByteArray::fromHex("04010000" "0401" "000200ff" "0100" "0001"))));
    // A jump inside the picture is followed.
    const QByteArray jumped = file(QByteArray::fromHex("04010000" "0201" "00020000" "0200" "0001"));
    const std::optional<QImage> jumpedCorner = readCorner(jumped);
    ASSERT_TRUE(jumpedCorner);
    EXPECT_EQ(firstDifference(*jumpedCorner, qtCorner(jumped, "bmp", kSmallPictureHeight)), "");
    const QByteArray whole = file(QByteArray::fromHex("04010000" "04000001"));
    const std::optional<QImage> corner = readCorner(whole);
    ASSERT_TRUE(corner);
    EXPECT_EQ(firstDifference(*corner, qtCorner(whole, "bmp", kSmallPictureHeight)), "");
}

TEST(BmpCorner, RowsThePictureNeedsMustBeInTheFile)
{
    QByteArray bytes = bmpFile(bmp(72, 20, 24, false, colours24));
    // Bottom-up: the top row is the last one stored.
    bytes.chop(10);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cut.bmp"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    EXPECT_EQ(readImageHeight(path), 20);
    EXPECT_FALSE(importImage(path));
}

// The last row a corner needs, cut by its padding alone: Qt's reader counts
// the row as missing, and so does ours.
TEST(BmpCorner, ARowCountsAsInTheFileOnlyWhole)
{
    QByteArray bytes = bmpFile(bmp(1, 30, 24, true, colours24));
    // Top-down, one pixel a row: each stored row is 3 bytes and 1 of padding.
    bytes.chop(4 * 2 + 1);
    const BmpReading cut = readBmp(bytes, kLargePictureHeight);
    ASSERT_TRUE(cut.header);
    EXPECT_FALSE(cut.corner);
    bytes.append('\0');
    const std::optional<QImage> whole = readBmp(bytes, kLargePictureHeight).corner;
    ASSERT_TRUE(whole);
    EXPECT_EQ(firstDifference(*whole, qtCorner(bytes, "bmp", kLargePictureHeight)), "");
}

// A 400-megapixel BMP: a sparse file whose only written bytes are its top
// rows (stored last). The import reads those rows and nothing else.
TEST(BmpCorner, AHugePictureIsReadOnlyWhereThePictureLies)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.bmp"));
    const int width = 20000;
    const int height = 20000;
    const qint64 stride = width * 3;
    BmpLayout head = bmp(1, 1, 24, false, colours24);
    QByteArray header = bmpFile(head).left(54);
    // Width and height of the real picture.
    for (int i = 0; i < 4; ++i) {
        header[18 + i] = char((width >> (8 * i)) & 0xFF);
        header[22 + i] = char((height >> (8 * i)) & 0xFF);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(header);
    ASSERT_TRUE(file.resize(54 + stride * height));
    const auto black = [](int x, int y) { return (x + y) % 5 == 0; };
    for (int y = 0; y < 28; ++y) {
        QByteArray row(72 * 3, char(0xFF));
        for (int x = 0; x < 72; ++x) {
            if (black(x, y))
                row.replace(3 * x, 3, QByteArray(3, '\0'));
        }
        file.seek(54 + stride * (height - 1 - y));
        file.write(row);
    }
    file.close();

    const std::optional<ImageProbe> probe = probeImage(path);
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->size, QSize(width, height));
    EXPECT_TRUE(probe->readsInPart);
    EXPECT_FALSE(isSlowImageImport(path));
    const ImageImportResult result = importImageFile(path);
    ASSERT_EQ(result.status, ImageImportStatus::Imported);
    EXPECT_EQ(result.image.bits, bitsWhere(28, black));
}

struct GifCase
{
    const char *name;
    GifLayout layout;
};

GifLayout gif(int width, int height, std::function<int(int, int)> pixel)
{
    GifLayout layout;
    layout.screenWidth = width;
    layout.screenHeight = height;
    layout.globalColours = greys(256);
    layout.pixel = std::move(pixel);
    return layout;
}

GifLayout with(GifLayout layout, const std::function<void(GifLayout &)> &change)
{
    change(layout);
    return layout;
}

const auto stripes = [](int x, int y) { return (x / 2 + 3 * y) % 256; };
// Changes every pixel, so the code table fills and is cleared.
const auto noise = [](int x, int y) { return int((quint32(x) * 2654435761u ^ quint32(y) * 40503u) >> 7) & 0xFF; };

void PrintTo(const GifCase &row, std::ostream *os)
{
    *os << row.name;
}

class GifCornerTest : public ::testing::TestWithParam<GifCase>
{
};

TEST_P(GifCornerTest, GivesQtsPixels)
{
    const GifLayout &layout = GetParam().layout;
    const QByteArray bytes = gifFile(layout);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    GifHeader header;
    ASSERT_EQ(readGifHeader(buffer, header), HeaderStatus::Read);
    QImageReader sizeReader(&buffer, "gif");
    EXPECT_EQ(header.size, sizeReader.size());
    const int rows = pictureHeightClass(header.size.height());

    // Qt's decode may hold rows below the size it reports (a screen it does
    // not believe); the picture ends where the size says.
    const QImage expected = qtCorner(bytes, "gif", rows).copy(QRect(QPoint(0, 0), cornerSize(header.size, rows)));
    ASSERT_FALSE(expected.isNull()) << "Qt reads the file";
    const std::optional<QImage> corner = readGifCorner(buffer, header, rows);
    ASSERT_TRUE(corner);
    EXPECT_EQ(firstDifference(*corner, expected), "");
}

INSTANTIATE_TEST_SUITE_P(Variants, GifCornerTest, ::testing::Values(
    GifCase{"plain", gif(80, 30, stripes)},
    GifCase{"small", gif(20, 9, stripes)},
    GifCase{"code table cleared", gif(300, 40, noise)},
    GifCase{"interlaced", with(gif(80, 30, stripes), [](GifLayout &s) { s.interlaced = true; })},
    GifCase{"interlaced tall", with(gif(90, 200, noise), [](GifLayout &s) { s.interlaced = true; })},
    GifCase{"interlaced five rows", with(gif(30, 5, stripes), [](GifLayout &s) { s.interlaced = true; })},
    GifCase{"interlaced two rows", with(gif(30, 2, stripes), [](GifLayout &s) { s.interlaced = true; })},
    GifCase{"four colours", with(gif(80, 30, [](int x, int y) { return (x + y) % 4; }), [](GifLayout &s) {
                s.globalColours = QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(0, 0, 255), qRgb(255, 0, 0)};
                s.minimumCodeSize = 2;
            })},
    // Codes start one bit wide past the two colours: the first entry added
    // already widens them.
    GifCase{"two colours, one-bit code size", with(gif(80, 30, [](int x, int y) { return (x * y / 3) % 2; }), [](GifLayout &s) {
                s.globalColours = QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)};
                s.minimumCodeSize = 1;
            })},
    GifCase{"transparent", with(gif(80, 20, [](int x, int y) { return (x + y) % 5; }), [](GifLayout &s) {
                s.transparentIndex = 2;
            })},
    GifCase{"frame inside the screen", with(gif(80, 30, stripes), [](GifLayout &s) {
                s.frame = QRect(10, 4, 40, 12);
                s.backgroundIndex = 200;
            })},
    GifCase{"transparent frame inside the screen", with(gif(80, 30, stripes), [](GifLayout &s) {
                s.frame = QRect(5, 6, 30, 10);
                s.transparentIndex = 7;
            })},
    GifCase{"interlaced frame inside the screen", with(gif(90, 40, stripes), [](GifLayout &s) {
                s.frame = QRect(3, 2, 50, 33);
                s.interlaced = true;
            })},
    GifCase{"local colours only", with(gif(60, 20, stripes), [](GifLayout &s) {
                s.localColours = s.globalColours;
                std::reverse(s.localColours->begin(), s.localColours->end());
                s.globalColours.reset();
            })},
    GifCase{"no colour table", with(gif(60, 20, [](int x, int) { return x % 4; }), [](GifLayout &s) {
                s.globalColours.reset();
                s.minimumCodeSize = 2;
            })},
    GifCase{"screen ten times the image", with(gif(72, 3000, stripes), [](GifLayout &s) { s.frame = QRect(0, 0, 72, 20); })}),
    [](const ::testing::TestParamInfo<GifCase> &row) { return rowName(row.param.name); });

QString writeFile(const QTemporaryDir &dir, const char *name, const QByteArray &bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// A 72 x 1 screen without a global colour table whose first image is 72 x 0
// and whose pixel data is cut short: the screen shows through everywhere,
// and a corner, when the reader gives one, has the pixels Qt gives.
TEST(GifCorner, AnEmptyFirstImageWithoutColourTablesGivesQtsPixelsOrNone)
{
    const QByteArray bytes = QByteArray::fromHex("474946383961480001000000002c00000000480000000008ff3b3b");
    const GifReading read = readGif(bytes, kSmallPictureHeight);
    ASSERT_EQ(read.status, HeaderStatus::Read);
    if (read.corner) {
        EXPECT_EQ(firstDifference(*read.corner, qtCorner(bytes, "gif", kSmallPictureHeight)), "");
    }
}

// A first image placed outside its screen (at 100,0 of a 72 x 14 screen),
// reaching past it, or of no rows: Qt's decode holds rows or memory it never
// read from the file, and the import refuses the file.
TEST(GifCorner, AFirstImageNotWithinItsScreenIsNotRead)
{
    GifLayout layout;
    layout.screenWidth = 72;
    layout.screenHeight = 14;
    layout.frame = QRect(100, 0, 8, 8);
    layout.globalColours = QList<QRgb>{qRgb(255, 255, 255), qRgb(0, 0, 0)};
    layout.minimumCodeSize = 2;
    layout.pixel = [](int x, int y) { return (x + y) % 2; };
    const QByteArray bytes = gifFile(layout);
    GifLayout across = layout; // reaching past the screen's right edge
    across.frame = QRect(70, 0, 8, 8);
    // An image of no rows inside the screen: 8 x 0 at 0,1 of a 72 x 14
    // screen with two colours.
    const QByteArray empty = QByteArray::fromHex(
        "4749463839614800" "0e00800000000000ffffff" "2c0000010008000000" "00" "02024c0100" "3b");
    for (const QByteArray &file : {bytes, gifFile(across), empty}) {
        const GifReading read = readGif(file, kSmallPictureHeight);
        ASSERT_EQ(read.status, HeaderStatus::Read);
        EXPECT_FALSE(read.corner);
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("outside.gif"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    EXPECT_FALSE(importImage(path));
}

// A pixel of the corner whose index is past the colour table (3 in a table
// of two) names no colour; the corner is not read. Past the corner it does
// not matter.
TEST(GifCorner, AnIndexPastTheColourTableInTheCornerIsNotRead)
{
    GifLayout layout;
    layout.screenWidth = 80;
    layout.screenHeight = 14;
    layout.globalColours = QList<QRgb>{qRgb(255, 255, 255), qRgb(0, 0, 0)};
    layout.minimumCodeSize = 2;
    const auto readCorner = [&](int x) {
        layout.pixel = [x](int px, int py) { return px == x && py == 5 ? 3 : (px + py) % 2; };
        const GifReading read = readGif(gifFile(layout), kSmallPictureHeight);
        EXPECT_EQ(read.status, HeaderStatus::Read);
        return read.corner;
    };
    EXPECT_FALSE(readCorner(10));
    EXPECT_TRUE(readCorner(75));
}

// A screen ten times its image is not believed: the picture is the image's
// extent. Qt decodes it into a screen of another size than it reports, so
// such a picture is read only when its image, not interlaced, covers the
// whole corner.
TEST(GifCorner, OnAScreenNotBelievedOnlyAnImageCoveringTheCornerIsRead)
{
    GifLayout layout = gif(72, 3000, stripes);
    struct Row
    {
        QRect frame;
        bool interlaced;
        bool read;
    };
    for (const Row &row : {Row{QRect(0, 0, 72, 20), false, true}, Row{QRect(0, 0, 72, 20), true, false},
                           Row{QRect(1, 0, 71, 20), false, false}}) {
        SCOPED_TRACE(row.interlaced);
        layout.frame = row.frame;
        layout.interlaced = row.interlaced;
        const GifReading read = readGif(gifFile(layout), kLargePictureHeight);
        ASSERT_EQ(read.status, HeaderStatus::Read);
        EXPECT_FALSE(read.header.screenBelieved);
        EXPECT_EQ(read.corner.has_value(), row.read);
    }
}

// Without any colour table nothing colours the screen around the image:
// a 1 x 1 image on a 256 x 4 screen is not read; one covering it is.
TEST(GifCorner, WithoutColourTablesOnlyAnImageCoveringTheScreenIsRead)
{
    for (const QRect frame : {QRect(0, 0, 1, 1), QRect(0, 0, 256, 4)}) {
        GifLayout layout = gif(256, 4, [](int x, int) { return x % 4; });
        layout.frame = frame;
        layout.globalColours.reset();
        const GifReading read = readGif(gifFile(layout), kSmallPictureHeight);
        ASSERT_EQ(read.status, HeaderStatus::Read);
        EXPECT_EQ(read.corner.has_value(), frame.width() == 256);
    }
}

// An image with its own colour table on a 256 x 4 screen: Qt paints the
// screen around it with the background or the transparent colour looked up
// in the image's table before it has read that table. Such a picture is read
// only where the image covers the corner, or where nothing paints the screen
// (no screen colours, so no background, and no transparent colour).
TEST(GifCorner, AroundAnImageWithItsOwnColoursNothingMayBePainted)
{
    struct Row
    {
        const char *name;
        QRect frame;
        bool localColours;
        bool screenColours;
        int transparentIndex;
        bool read;
    };
    for (const Row &row : {Row{"own colours, background", QRect(0, 0, 1, 1), true, true, -1, false},
                           Row{"own colours, transparent", QRect(0, 0, 1, 1), true, false, 0, false},
                           Row{"own colours covering the corner", QRect(0, 0, 72, 4), true, true, 0, true},
                           Row{"own colours, nothing painted", QRect(0, 0, 1, 1), true, false, -1, true},
                           Row{"screen's colours", QRect(0, 0, 1, 1), false, true, -1, true}}) {
        SCOPED_TRACE(row.name);
        GifLayout layout = gif(256, 4, [](int x, int) { return x % 2; });
        layout.frame = row.frame;
        layout.backgroundIndex = 1;
        layout.transparentIndex = row.transparentIndex;
        if (!row.screenColours)
            layout.globalColours.reset();
        if (row.localColours)
            layout.localColours = QList<QRgb>{qRgb(200, 0, 0), qRgb(0, 0, 200)};
        const QByteArray bytes = gifFile(layout);
        const GifReading read = readGif(bytes, kSmallPictureHeight);
        ASSERT_EQ(read.status, HeaderStatus::Read);
        EXPECT_EQ(read.corner.has_value(), row.read);
        if (read.corner) {
            EXPECT_EQ(firstDifference(*read.corner, qtCorner(bytes, "gif", kSmallPictureHeight)), "");
        }
    }
}

// A 9 x 1 image on a 255 x 44 screen whose data goes on past its one row:
// Qt draws the extra pixels on the screen below the image, inside the
// corner, so the picture is not read. (Images whose data ends with them,
// inside a larger screen, are read: see the "frame inside the screen" rows.)
TEST(GifCorner, DataPastTheImagesLastRowInsideTheCornerIsNotRead)
{
    const QByteArray bytes = QByteArray::fromHex(
        "474946383961ff002c00800000ffff00ff01162c000000000900010002021c31002200000000010001003b");
    const GifReading read = readGif(bytes, kLargePictureHeight);
    ASSERT_EQ(read.status, HeaderStatus::Read);
    EXPECT_EQ(read.header.frame, QRect(0, 0, 9, 1));
    EXPECT_FALSE(read.corner);
}

TEST(GifCorner, DecodingStopsAfterTheRowsThePictureShows)
{
    // 10000 x 10000 pixels whose data ends after the top 28 rows: nothing
    // beyond them is needed, so the rest is never looked for.
    const auto pixel = [](int x, int y) { return (x + y) % 3 == 0 ? 0 : 1; };
    GifLayout layout = gif(10000, 10000, pixel);
    layout.globalColours = QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)};
    layout.minimumCodeSize = 2;
    layout.pixelsWritten = qint64(10000) * 28;
    QTemporaryDir dir;
    const QString path = writeFile(dir, "huge.gif", gifFile(layout));
    const std::optional<ImageProbe> probe = probeImage(path);
    ASSERT_TRUE(probe);
    EXPECT_TRUE(probe->readsInPart);
    EXPECT_FALSE(isSlowImageImport(path));
    const ImageImportResult result = importImageFile(path);
    ASSERT_EQ(result.status, ImageImportStatus::Imported);
    EXPECT_EQ(result.image.bits, bitsWhere(28, [](int x, int y) { return (x + y) % 3 == 0; }));

    // Data ending inside the 28th row leaves the picture incomplete.
    layout.pixelsWritten = qint64(10000) * 27 + 5;
    EXPECT_EQ(importImageFile(writeFile(dir, "cut.gif", gifFile(layout))).status, ImageImportStatus::Unreadable);
}

TEST(GifCorner, AnInterlacedPictureOfThreeRowsTakesItsRowsInPassOrder)
{
    // Passes: row 0 (every 8th), none (every 8th from 4), row 2 (every 4th
    // from 2), row 1 (every 2nd from 1). Rows 0 and 2 are black, row 1 white.
    GifLayout layout = gif(30, 3, [](int, int y) { return y == 1 ? 1 : 0; });
    layout.globalColours = QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)};
    layout.minimumCodeSize = 2;
    layout.interlaced = true;
    QTemporaryDir dir;
    const std::optional<ImageImport> import = importImage(writeFile(dir, "three.gif", gifFile(layout)));
    ASSERT_TRUE(import);
    EXPECT_EQ(import->bits, bitsWhere(14, [](int x, int y) { return x < 30 && (y == 0 || y == 2); }));
}

TEST(GifCorner, AnInterlacedHugePictureIsSlowAndCanBeCancelled)
{
    GifLayout layout = gif(4000, 3000, stripes);
    layout.interlaced = true;
    layout.pixelsWritten = 0; // the header decides; no pixel is needed for it
    QTemporaryDir dir;
    const QString path = writeFile(dir, "interlaced.gif", gifFile(layout));
    const std::optional<ImageProbe> probe = probeImage(path);
    ASSERT_TRUE(probe);
    EXPECT_FALSE(probe->readsInPart);
    EXPECT_EQ(probe->wholeDecodeBytes, 0);
    EXPECT_TRUE(isSlowImageImport(path));

    CancelFlag cancel(true);
    EXPECT_EQ(importImageFile(path, &cancel).status, ImageImportStatus::Cancelled);
}

// A JPEG written by Qt, progressive or not, of black and white 8 x 8 blocks.
QString writeJpeg(const QTemporaryDir &dir, const char *name, QSize size, bool progressive)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, (x / 8 + y / 8) % 3 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
    const QString path = dir.filePath(QString::fromLatin1(name));
    QImageWriter writer(path, "jpeg");
    writer.setQuality(95);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return path;
}

TEST(JpegHeader, TellsWhetherTheDecoderKeepsTheWholeImage)
{
    QTemporaryDir dir;
    const QString baseline = writeJpeg(dir, "baseline.jpg", QSize(200, 60), false);
    const QString progressive = writeJpeg(dir, "progressive.jpg", QSize(200, 60), true);

    QFile file(baseline);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    JpegFrame frame;
    ASSERT_EQ(readJpegFrame(file, frame), HeaderStatus::Read);
    EXPECT_EQ(frame.size, QSize(200, 60));
    EXPECT_TRUE(frame.readsInPart());
    EXPECT_EQ(countJpegScans(file, 100), 1);

    QFile other(progressive);
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    ASSERT_EQ(readJpegFrame(other, frame), HeaderStatus::Read);
    EXPECT_TRUE(frame.progressive);
    EXPECT_FALSE(frame.readsInPart());
    EXPECT_GT(countJpegScans(other, 100), 1);

    // A progressive picture within the limit is decoded whole, and gives
    // the same picture as Qt's decode of the whole file.
    const ImageImportResult result = importImageFile(progressive);
    ASSERT_EQ(result.status, ImageImportStatus::Imported);
    EXPECT_EQ(result.image.height, 28);
    EXPECT_EQ(result.image.bits, pictureBitsFromImage(QImageReader(progressive).read(), 28));
}

TEST(JpegHeader, AForgedProgressiveHeaderIsRefusedBeforeDecoding)
{
    // progressive_40000x40000.jpg: 335 bytes claiming 40000 x 40000 pixels,
    // 4:2:0. Its coefficients alone: 5000 x 5000 luma blocks and twice
    // 2500 x 2500 chroma blocks of 128 bytes, 4.8 GB.
    const QString path = picturePath("progressive_40000x40000.jpg");
    EXPECT_EQ(QFile(path).size(), 335);
    const std::optional<ImageProbe> probe = probeImage(path);
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->size, QSize(40000, 40000));
    EXPECT_FALSE(probe->readsInPart);
    EXPECT_GE(probe->wholeDecodeBytes, qint64(4800000000));
    EXPECT_FALSE(isSlowImageImport(path)) << "refused at once, not decoded off the window's thread";

    const ImageImportResult result = importImageFile(path);
    EXPECT_EQ(result.status, ImageImportStatus::TooLarge);
    EXPECT_EQ(result.neededBytes, probe->wholeDecodeBytes);
    EXPECT_FALSE(convertImage(path, kSmallPictureHeight));

    const PictureLoad load = loadPictureFile(path);
    EXPECT_EQ(load.status, PictureLoadStatus::TooLarge);
    EXPECT_TRUE(pictureTooLargeText(load.neededBytes).startsWith(QStringLiteral("This picture is too large to be read")));
}

TEST(JpegHeader, AFileWhoseFirstScanLacksAComponentIsDecodedWhole)
{
    // SOF0 with three components, then a scan of the first component only.
    QByteArray bytes = QByteArray::fromHex("FFD8"
                                           "FFC0001108004000C803011100021100031100"
                                           "FFDA0008010100003F00");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    JpegFrame frame;
    ASSERT_EQ(readJpegFrame(buffer, frame), HeaderStatus::Read);
    EXPECT_EQ(frame.size, QSize(200, 64));
    EXPECT_FALSE(frame.progressive);
    EXPECT_FALSE(frame.firstScanHasAllComponents);
    EXPECT_FALSE(frame.readsInPart());
    // 25 x 8 blocks of 128 bytes for each of the three components.
    EXPECT_GE(frame.wholeImageBytes, 3 * 25 * 8 * 128);
}

TEST(JpegHeader, ALargeProgressivePictureIsSlowAndABaselineOneIsNot)
{
    QTemporaryDir dir;
    EXPECT_TRUE(isSlowImageImport(writeJpeg(dir, "progressive.jpg", QSize(1400, 1000), true)));
    EXPECT_FALSE(isSlowImageImport(writeJpeg(dir, "baseline.jpg", QSize(1400, 1000), false)));
}

TEST(JpegHeader, LosslessAndHierarchicalFramesAreNotRead)
{
    for (const char *frameMarker : {"C3", "C5", "CB"}) {
        QByteArray bytes = QByteArray::fromHex(QByteArray("FFD8FF") + frameMarker
                                               + "000B08001000100101110000FFDA0008010100003F00");
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        JpegFrame frame;
        EXPECT_EQ(readJpegFrame(buffer, frame), HeaderStatus::Invalid) << frameMarker;
    }
}

} // namespace
