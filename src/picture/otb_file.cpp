/*
 * Reads and writes OTA bitmaps in the picture buffer's 72-wide form. readOtbFile reads at most one
 * octet past the largest accepted size and hands the bytes to readOtb. readOtb checks the header,
 * the size and the exact pixel count, then unpacks the packed bits into rows of 72 characters
 * padded with white. writeOtb does the reverse for a 14- or 28-row buffer: it writes a plain
 * monochrome header and packs the characters most significant bit first.
 */
#include "picture/otb_file.h"

#include "picture/picture_buffer.h"

#include <QFile>

namespace pelmora {

namespace {

// Nokia Smart Messaging, OTA bitmap header.
constexpr int kHeaderOctets = 4;
constexpr char kInfoFieldPlain = 0x00; // no extended fields, one bitmap
constexpr char kDepthMonochrome = 0x01;

// A bitmap of the largest picture takes 4 + 252 octets; anything much
// larger is not an OTB file and is not read whole.
constexpr qsizetype kLargestOtbFile = 4 * 1024;

// A failed reading holds no bits, the header's width and height when they were read, and the
// message.
OtbReading refused(const QString &message, int width = 0, int height = 0)
{
    return {std::nullopt, width, height, message};
}

qsizetype pixelOctets(qsizetype pixels)
{
    // Pixels are packed into whole octets, rounded up: 72 x 14 = 1008 pixels take 126 octets, and
    // 10 pixels take 2.
    return (pixels + 7) / 8;
}

} // namespace

OtbReading readOtb(const QByteArray &bytes)
{
    if (bytes.size() < kHeaderOctets)
        return refused(QStringLiteral("The file is too short for an OTA bitmap header (%1 of 4 octets).")
                           .arg(bytes.size()));
    if (bytes[0] != kInfoFieldPlain)
        return refused(QStringLiteral("The info field is 0x%1; only plain bitmaps (0x00) are read.")
                           .arg(int(static_cast<unsigned char>(bytes[0])), 2, 16, QChar(u'0')));
    const int width = static_cast<unsigned char>(bytes[1]);
    const int height = static_cast<unsigned char>(bytes[2]);
    if (bytes[3] != kDepthMonochrome)
        return refused(QStringLiteral("The depth is %1; only black-and-white bitmaps (1) are read.")
                           .arg(int(static_cast<unsigned char>(bytes[3]))),
                       width, height);
    if (width == 0 || height == 0)
        return refused(QStringLiteral("The bitmap is %1 x %2 pixels: empty.").arg(width).arg(height), width, height);
    if (width > kPictureWidth || height > kLargePictureHeight)
        return refused(QStringLiteral("The bitmap is %1 x %2 pixels; a picture is at most %3 x %4.")
                           .arg(width)
                           .arg(height)
                           .arg(kPictureWidth)
                           .arg(kLargePictureHeight),
                       width, height);

    const qsizetype needed = pixelOctets(qsizetype(width) * height);
    const qsizetype held = bytes.size() - kHeaderOctets;
    if (held < needed)
        return refused(QStringLiteral("The file ends early: a %1 x %2 bitmap needs %3 octets of pixels, it holds %4.")
                           .arg(width)
                           .arg(height)
                           .arg(needed)
                           .arg(held),
                       width, height);
    // Trailing octets are refused as well, so the file must hold exactly one bitmap.
    if (held > needed)
        return refused(QStringLiteral("%1 octets follow the %2 x %3 bitmap.").arg(held - needed).arg(width).arg(height),
                       width, height);

    // The buffer takes the height class of the file's height, 14 or 28 rows, all white until set,
    // so a smaller bitmap lands at the top left.
    const int rows = pictureHeightClass(height);
    QString bits(qsizetype(kPictureWidth) * rows, u'0');
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rows run on without padding, so pixel index y * width + x picks octet pixel / 8 and
            // bit 7 - pixel % 8. In a 10-wide bitmap, pixel (2, 1) is index 12, which is octet 1,
            // bit 3.
            const qsizetype pixel = qsizetype(y) * width + x;
            const auto octet = static_cast<unsigned char>(bytes[kHeaderOctets + pixel / 8]);
            if ((octet >> (7 - pixel % 8)) & 1)
                bits[qsizetype(y) * kPictureWidth + x] = u'1';
        }
    }
    return {std::move(bits), width, height, {}};
}

OtbReading readOtbFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(QStringLiteral("The file cannot be opened: %1").arg(file.errorString()));
    // Reading one octet past the limit tells a file at the limit from a larger one without reading
    // a large file whole.
    const QByteArray bytes = file.read(kLargestOtbFile + 1);
    if (file.error() != QFileDevice::NoError)
        return refused(QStringLiteral("The file cannot be read: %1").arg(file.errorString()));
    if (bytes.size() > kLargestOtbFile)
        return refused(QStringLiteral("The file is larger than any OTA bitmap of a picture."));
    return readOtb(bytes);
}

QByteArray writeOtb(const QString &pictureBits)
{
    if (pictureBits.size() != kSmallPictureBits && pictureBits.size() != kLargePictureBits)
        return {};
    // The height is 14 or 28, the only lengths let through above, so it fits in one octet.
    const auto height = static_cast<char>(pictureBits.size() / kPictureWidth);
    QByteArray bytes;
    bytes.append(kInfoFieldPlain);
    bytes.append(static_cast<char>(kPictureWidth));
    bytes.append(height);
    bytes.append(kDepthMonochrome);
    bytes.append(QByteArray(pixelOctets(pictureBits.size()), '\0'));
    for (qsizetype i = 0; i < pictureBits.size(); ++i) {
        if (pictureBits[i] == u'1') {
            char &octet = bytes[kHeaderOctets + i / 8];
            // Bit i goes to octet i / 8 with mask 0x80 >> (i % 8), so each octet's first pixel is
            // its most significant bit.
            octet = static_cast<char>(static_cast<unsigned char>(octet) | (0x80u >> (i % 8)));
        }
    }
    return bytes;
}

} // namespace pelmora
