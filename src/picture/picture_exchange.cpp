/*
 * Opens OTB and PNG pictures besides the formats loadPictureFile reads, and turns loaded picture
 * bits into OTB, NOL, NGG or PNG file bytes. loadAnyPictureFile picks a reader by extension. For a
 * PNG it peeks the IHDR first, so an oversized decode is refused before Qt reads the image, and
 * isSlowAnyPictureLoad can judge from the same header whether the window must not wait. Saving
 * checks the bits once in pictureFileBytes, which yields either the file's bytes or a refusal that
 * pictureSaveRefusalMessage turns into a message box.
 */
#include "picture/picture_exchange.h"

#include "picture/image_import.h"
#include "picture/logo_file_writer.h"
#include "picture/otb_file.h"
#include "picture/picture_texts.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>

#include <algorithm>
#include <limits>

namespace pelmora {

namespace {

// PNG (ISO/IEC 15948), 5.2 and 11.2.2: the signature, then the IHDR chunk:
// its length 13, its type, width and height (4 octets each, most significant
// first), bit depth and colour type.
constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";
// 29 octets: the 8 of the signature, 4 of chunk length and 4 of chunk type, then the 13 of IHDR
// data.
constexpr qint64 kPngHeaderBytes = 8 + 8 + 13;

// The IHDR fields the size check needs; colour type is not read.
struct PngHeader
{
    qint64 width = 0;
    qint64 height = 0;
    int bitDepth = 0;
};

// peek leaves the read position at the signature, so the QImageReader handed the same file
// afterwards still sees a whole PNG.
std::optional<PngHeader> readPngHeader(QIODevice &file)
{
    // A file shorter than 29 octets, or one whose first chunk is not IHDR, yields nothing and is
    // then read by its content instead.
    const QByteArray head = file.peek(kPngHeaderBytes);
    if (head.size() < kPngHeaderBytes || !head.startsWith(QByteArray(kPngSignature, 8)) || head.mid(12, 4) != "IHDR")
        return std::nullopt;
    const auto *p = reinterpret_cast<const uchar *>(head.constData());
    PngHeader header;
    header.width = qFromBigEndian<quint32>(p + 16);
    header.height = qFromBigEndian<quint32>(p + 20);
    header.bitDepth = p[24];
    // A zero width or height is no picture Qt can decode, so such a header counts as no PNG.
    if (header.width == 0 || header.height == 0)
        return std::nullopt;
    return header;
}

// What Qt's reader allocates for the decoded image: 32 bits a pixel, 64 for
// a PNG of 16-bit samples. Saturated far below what overflows the message's
// arithmetic.
quint64 pngPixels(const PngHeader &header)
{
    // Both below 2^32: the product fits 64 unsigned bits.
    return quint64(header.width) * quint64(header.height);
}

// Example: 1000 x 1000 at 8 bits gives 1,000,000 pixels x 4 = 4,000,000 bytes; at 16 bits, x 8.
qint64 pngDecodeBytes(const PngHeader &header)
{
    const quint64 bytesPerPixel = header.bitDepth == 16 ? 8 : 4;
    const quint64 pixels = pngPixels(header);
    // Comparing pixels with cap / bytesPerPixel before multiplying keeps the product from
    // wrapping; any larger image reports the cap, which is still far over the limit.
    const quint64 cap = quint64(std::numeric_limits<qint64>::max() / 16);
    return qint64(pixels > cap / bytesPerPixel ? cap : pixels * bytesPerPixel);
}

// Below this many pixels a PNG decodes in a few milliseconds.
constexpr qint64 kQuickPngPixels = qint64(1) << 20;

// On failure the load keeps its default Unreadable status, and reason carries the OTB reader's
// error for the caller to show.
PictureLoad otbLoad(const QString &path, QString &reason)
{
    PictureLoad load;
    const OtbReading read = readOtbFile(path);
    if (!read.ok()) {
        reason = read.error;
        return load;
    }
    load.status = PictureLoadStatus::Loaded;
    load.bits = *read.bits;
    // The row count comes from the bit count: 1008 bits over 72 columns give 14 rows, 2016 give
    // 28.
    load.height = int(load.bits.size() / kPictureWidth);
    return load;
}

// Only the two exact picture lengths made of '0' and '1' pass; an empty string fails.
bool isPictureBits(const QString &bits)
{
    if (bits.size() != kSmallPictureBits && bits.size() != kLargePictureBits)
        return false;
    return std::all_of(bits.cbegin(), bits.cend(), [](QChar c) { return c == u'0' || c == u'1'; });
}

} // namespace

std::optional<TradedPictureType> tradedPictureTypeOf(const QString &path)
{
    // A dot in a folder's name names no format of a file in it.
    const QString suffix = fileSuffix(QFileInfo(path).fileName()).toUpper();
    // The suffix is upper-cased, so "logo.png" and "LOGO.PNG" both match.
    if (suffix == u".OTB")
        return TradedPictureType::Otb;
    if (suffix == u".PNG")
        return TradedPictureType::Png;
    return std::nullopt;
}

bool opensAsPicture(const QString &path)
{
    return pictureFileTypeOf(path) != PictureFileType::Unknown || tradedPictureTypeOf(path).has_value();
}

PictureLoad loadPngPicture(const QString &path, const CancelFlag *cancel)
{
    PictureLoad load;
    QFile file(path);
    // An unopenable file returns the default Unreadable load.
    if (!file.open(QIODevice::ReadOnly))
        return load;
    const std::optional<PngHeader> header = readPngHeader(file);
    if (!header) {
        // A picture saved under another name: read by what it holds.
        file.close();
        return pictureLoadOf(importImageFile(path, cancel));
    }
    const qint64 needed = pngDecodeBytes(*header);
    // Refused from the header alone; neededBytes lets pictureTooLargeText say how much the decode
    // would take.
    if (needed > kImageAllocationLimitBytes) {
        load.status = PictureLoadStatus::TooLarge;
        load.neededBytes = needed;
        return load;
    }
    // The decode below cannot be interrupted, so cancellation is checked just before it and again
    // just after it.
    if (isCancelled(cancel)) {
        load.status = PictureLoadStatus::Cancelled;
        return load;
    }
    QImageReader reader(&file, "png");
    // With auto-transform off, an orientation tag cannot rotate the image, so the columns taken
    // are the stored top-left ones.
    reader.setAutoTransform(false);
    const QImage image = reader.read();
    if (isCancelled(cancel)) {
        load.status = PictureLoadStatus::Cancelled;
        return load;
    }
    if (image.isNull())
        return load;
    // The image's height picks the 14- or 28-row class, and that many rows are cut from it.
    const int rows = pictureHeightClass(image.height());
    load.status = PictureLoadStatus::Loaded;
    load.bits = pictureBitsFromImage(image, rows);
    load.height = rows;
    return load;
}

PictureOpening loadAnyPictureFile(const QString &path, const CancelFlag *cancel)
{
    PictureOpening opening;
    const std::optional<TradedPictureType> traded = tradedPictureTypeOf(path);
    // Files of the five Choose Picture formats, and unknown ones, keep loadPictureFile's handling
    // and get no reason text.
    if (!traded) {
        opening.load = loadPictureFile(path, cancel);
        return opening;
    }
    switch (*traded) {
    case TradedPictureType::Otb:
        opening.load = otbLoad(path, opening.reason);
        break;
    case TradedPictureType::Png:
        opening.load = loadPngPicture(path, cancel);
        break;
    }
    return opening;
}

bool isSlowAnyPictureLoad(const QString &path)
{
    const std::optional<TradedPictureType> traded = tradedPictureTypeOf(path);
    if (!traded)
        return isSlowPictureLoad(path);
    // OTB files are never treated as slow.
    if (*traded == TradedPictureType::Otb)
        return false;
    QFile file(path);
    // An unopenable file is not slow; the load reports the failure at once.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const std::optional<PngHeader> header = readPngHeader(file);
    if (!header)
        return isSlowImageImport(path);
    // A file refused for its size is refused at once.
    return pngDecodeBytes(*header) <= kImageAllocationLimitBytes && pngPixels(*header) > quint64(kQuickPngPixels);
}

QString pictureFileSuffix(PictureFileFormat format)
{
    switch (format) {
    case PictureFileFormat::Otb:
        return QStringLiteral("otb");
    case PictureFileFormat::Nol:
        return QStringLiteral("nol");
    case PictureFileFormat::Ngg:
        return QStringLiteral("ngg");
    case PictureFileFormat::Png:
        return QStringLiteral("png");
    }
    // Reached only for a value outside the enum: an empty suffix.
    return {};
}

QByteArray pngFileBytes(const QString &bits)
{
    // Any other length would give a wrong image height, so such bits give no bytes.
    if (!isPictureBits(bits))
        return {};
    const int height = int(bits.size() / kPictureWidth);
    QImage image(kPictureWidth, height, QImage::Format_Mono);
    // Index 0 is white and 1 black, so fill(0) clears to white and each "1" bit is set to black.
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    image.fill(0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) {
            if (bits[y * kPictureWidth + x] == u'1')
                image.setPixel(x, y, 1);
        }
    }
    QByteArray bytes;
    // The buffer writes straight into bytes, which become the PNG file.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        return {};
    return bytes;
}

PictureFileBytes pictureFileBytes(const QString &bits, PictureFileFormat format, const QString &operatorCode)
{
    PictureFileBytes file;
    // Refusals are checked in order: invalid bits first, then height for NOL and NGG, then a
    // missing operator, then an operator code that nolFileBytes rejects.
    if (!isPictureBits(bits)) {
        file.refusal = PictureSaveRefusal::NoPicture;
        return file;
    }
    const bool logoSized = bits.size() == kSmallPictureBits;
    switch (format) {
    case PictureFileFormat::Otb:
        file.bytes = writeOtb(bits);
        break;
    case PictureFileFormat::Png:
        file.bytes = pngFileBytes(bits);
        break;
    case PictureFileFormat::Ngg:
        if (!logoSized) {
            file.refusal = PictureSaveRefusal::TooTallForLogo;
            break;
        }
        file.bytes = nggFileBytes(bits).value_or(QByteArray());
        break;
    case PictureFileFormat::Nol: {
        if (!logoSized) {
            file.refusal = PictureSaveRefusal::TooTallForLogo;
            break;
        }
        if (operatorCode.isEmpty()) {
            file.refusal = PictureSaveRefusal::NoOperator;
            break;
        }
        const std::optional<QByteArray> nol = nolFileBytes(bits, operatorCode);
        if (!nol) {
            file.refusal = PictureSaveRefusal::BadOperatorCode;
            break;
        }
        file.bytes = *nol;
        break;
    }
    }
    // A writer that gave no bytes counts as having no picture, so an ok() result always carries a
    // non-empty file.
    if (file.ok() && file.bytes.isEmpty())
        file.refusal = PictureSaveRefusal::NoPicture;
    return file;
}

PictureSaveMessage pictureSaveRefusalMessage(PictureSaveRefusal refusal, const QString &operatorCode)
{
    switch (refusal) {
    case PictureSaveRefusal::None:
        return {};
    case PictureSaveRefusal::NoPicture:
        return {QString::fromLatin1(picturetext::kUnreadableTitle), QStringLiteral("There is no picture to save.")};
    case PictureSaveRefusal::TooTallForLogo:
        return {QString::fromLatin1(picturetext::kUnreadableTitle),
                QStringLiteral("This picture is 72 x 28 pixels; NOL and NGG files hold operator logos and caller "
                               "group graphics of 72 x 14. Save it as OTB or PNG.")};
    case PictureSaveRefusal::NoOperator:
        return {QString::fromLatin1(picturetext::kOperatorTitle),
                QStringLiteral("Choose the operator whose network the logo is for, then save it as NOL.")};
    case PictureSaveRefusal::BadOperatorCode:
        // The rejected code is quoted so the user sees what was tried.
        return {QString::fromLatin1(picturetext::kOperatorTitle),
                QStringLiteral("The operator code \"%1\" is not three digits of country code and two or three of "
                               "network code.")
                    .arg(operatorCode)};
    }
    // Reached only for a value outside the enum.
    return {};
}

} // namespace pelmora
