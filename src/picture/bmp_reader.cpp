#include "picture/bmp_reader.h"

#include <QColor>
#include <QList>
#include <QtNumeric>

#include <climits>

namespace pelmora {

namespace {

constexpr qint64 kFileHeaderSize = 14;
constexpr quint32 kOldInfoSize = 12;   // OS/2 1.x: 16-bit width and height
constexpr quint32 kWindowsInfoSize = 40;
constexpr quint32 kOs2InfoSize = 64;
constexpr quint32 kV4InfoSize = 108;   // adds the colour masks
constexpr quint32 kV5InfoSize = 124;

// A bit field: its value shifted down and multiplied up towards eight
// bits, as Qt 6.4 reads it (a five-bit value times 8, a six-bit one times
// 4; a field wider than eight bits reads as 0).
struct Channel
{
    quint32 mask = 0;
    quint32 shift = 0;
    quint32 scale = 0;

    static std::optional<Channel> fromMask(quint32 mask)
    {
        Channel channel;
        channel.mask = mask;
        while (mask != 0 && (mask & 1) == 0) {
            ++channel.shift;
            mask >>= 1;
        }
        if (mask == 0xFFFFFFFFu)
            return std::nullopt;
        channel.scale = 256 / (mask + 1);
        return channel;
    }

    static Channel fixed(quint32 mask, quint32 shift, quint32 scale) { return {mask, shift, scale}; }

    int valueOf(quint32 pixel) const { return int((((pixel & mask) >> shift) * scale) & 0xFF); }
};

struct DirectColours
{
    Channel red;
    Channel green;
    Channel blue;
    Channel alpha;
    bool hasAlpha = false;

    QRgb colourOf(quint32 pixel) const
    {
        return qRgba(red.valueOf(pixel), green.valueOf(pixel), blue.valueOf(pixel),
                     hasAlpha ? alpha.valueOf(pixel) : 0xFF);
    }
};

// Where the colour table or the masks begin: right after the info header.
qint64 afterInfoHeader(const BmpHeader &header)
{
    return kFileHeaderSize + qint64(header.infoSize);
}

struct PixelLayout
{
    QList<QRgb> palette;   // 1, 4 and 8 bits
    DirectColours direct;  // 16, 24 and 32 bits
    qint64 dataStart = 0;
};

std::optional<PixelLayout> readPixelLayout(QIODevice &device, const BmpHeader &header)
{
    PixelLayout layout;
    qint64 position = afterInfoHeader(header);
    const bool bitFields = header.compression == BmpHeader::Compression::BitFields;
    if (header.bitsPerPixel <= 8) {
        const quint32 count = header.coloursUsed != 0 ? header.coloursUsed : (1u << header.bitsPerPixel);
        if (count < 1 || count > 256)
            return std::nullopt;
        const qint64 entrySize = header.infoSize == kOldInfoSize ? 3 : 4;
        QByteArray table(qsizetype(count) * qsizetype(entrySize), Qt::Uninitialized);
        if (!readAt(device, position, table.data(), table.size()))
            return std::nullopt;
        const auto *entries = reinterpret_cast<const uchar *>(table.constData());
        for (quint32 i = 0; i < count; ++i) {
            const uchar *bgr = entries + qsizetype(i) * entrySize;
            layout.palette.append(qRgb(bgr[2], bgr[1], bgr[0]));
        }
        position += table.size();
    } else {
        std::array<quint32, 4> masks = header.masks;
        if (header.infoSize < kV4InfoSize) {
            masks = {};
            if (bitFields) {
                uchar raw[12];
                if (!readAt(device, position, reinterpret_cast<char *>(raw), sizeof raw))
                    return std::nullopt;
                masks = {littleEndian32(raw), littleEndian32(raw + 4), littleEndian32(raw + 8), 0};
                position += qint64(sizeof raw);
            }
        }
        DirectColours &direct = layout.direct;
        if (bitFields) {
            const std::optional<Channel> red = Channel::fromMask(masks[0]);
            const std::optional<Channel> green = Channel::fromMask(masks[1]);
            const std::optional<Channel> blue = Channel::fromMask(masks[2]);
            const std::optional<Channel> alpha = Channel::fromMask(masks[3]);
            if (!red || !green || !blue || !alpha)
                return std::nullopt;
            direct = {*red, *green, *blue, *alpha, masks[3] != 0};
        } else if (header.bitsPerPixel == 16) {
            // Five bits per channel, times 8.
            direct.red = Channel::fixed(0x7C00, 7, 1);
            direct.green = Channel::fixed(0x03E0, 2, 1);
            direct.blue = Channel::fixed(0x001F, 0, 8);
        } else {
            direct.red = Channel::fixed(0x00FF0000, 16, 1);
            direct.green = Channel::fixed(0x0000FF00, 8, 1);
            direct.blue = Channel::fixed(0x000000FF, 0, 1);
            // A version 4 or 5 header may give 32-bit pixels an alpha byte.
            if (header.bitsPerPixel == 32 && masks[3] == 0xFF000000u) {
                direct.alpha = Channel::fixed(0xFF000000u, 24, 1);
                direct.hasAlpha = true;
            }
        }
    }
    // A pixel offset that points into the headers is not believed.
    layout.dataStart = std::max(header.dataOffset, position);
    return layout;
}

QRgb paletteColour(const QList<QRgb> &palette, int bitsPerPixel, uint index)
{
    if (index < uint(palette.size()))
        return palette.at(qsizetype(index));
    // Qt's conversions of a short colour table: a one-colour 1-bit picture
    // has white for its second colour; other missing colours are
    // transparent, so white over the raster.
    if (bitsPerPixel == 1 && palette.size() == 1)
        return qRgb(255, 255, 255);
    return 0;
}

uint indexAt(const uchar *row, int bitsPerPixel, int x)
{
    switch (bitsPerPixel) {
    case 1:
        return uint(row[x / 8] >> (7 - x % 8)) & 1u;
    case 4:
        return uint(x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2]) & 0x0Fu;
    default:
        return row[x];
    }
}

quint32 directPixelAt(const uchar *row, int bitsPerPixel, int x)
{
    const uchar *p = row + qsizetype(x) * (bitsPerPixel / 8);
    quint32 pixel = quint32(p[0]) | (quint32(p[1]) << 8);
    if (bitsPerPixel > 16)
        pixel |= quint32(p[2]) << 16;
    if (bitsPerPixel > 24)
        pixel |= quint32(p[3]) << 24;
    return pixel;
}

// The row of the picture a stored row is: the file holds the bottom row
// first unless its height was negative.
qint64 imageRowOf(const BmpHeader &header, qint64 storedRow)
{
    return header.topDown ? storedRow : header.height - 1 - storedRow;
}

std::optional<QImage> readUncompressedCorner(QIODevice &device, const BmpHeader &header, const PixelLayout &layout,
                                             QSize corner, const CancelFlag *cancel)
{
    const qint64 stride = (header.width * header.bitsPerPixel + 31) / 32 * 4;
    const qint64 bytesNeeded = (qint64(corner.width()) * header.bitsPerPixel + 7) / 8;
    QByteArray row(qsizetype(bytesNeeded), Qt::Uninitialized);
    const auto *bytes = reinterpret_cast<const uchar *>(row.constData());
    QImage image(corner, QImage::Format_ARGB32);
    for (int y = 0; y < corner.height(); ++y) {
        if (isCancelled(cancel))
            return std::nullopt;
        const qint64 storedRow = header.topDown ? y : header.height - 1 - y;
        qint64 rowOffset = 0;
        qint64 offset = 0;
        if (qMulOverflow(storedRow, stride, &rowOffset) || qAddOverflow(layout.dataStart, rowOffset, &offset))
            return std::nullopt;
        // A row counts as in the file only whole, padding included, as Qt's
        // reader counts it; only the corner's bytes of it are read.
        if (!device.isSequential() && offset > device.size() - stride)
            return std::nullopt;
        if (!readAt(device, offset, row.data(), row.size()))
            return std::nullopt;
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < corner.width(); ++x) {
            line[x] = header.bitsPerPixel <= 8
                ? paletteColour(layout.palette, header.bitsPerPixel, indexAt(bytes, header.bitsPerPixel, x))
                : layout.direct.colourOf(directPixelAt(bytes, header.bitsPerPixel, x));
        }
    }
    return image;
}

// A run-length stream read from its start; only the corner's pixels are
// kept. A corner with a pixel the stream skips or never reaches is not
// read: decoders leave such pixels as they find them; nor is a stream whose
// runs cross the end of a row.
class RunLengthDecoder
{
public:
    RunLengthDecoder(QIODevice &device, const BmpHeader &header, QSize corner)
        : m_device(device)
        , m_header(header)
        , m_corner(corner)
        , m_indices(qsizetype(corner.width()) * corner.height(), 0)
        , m_set(m_indices.size(), false)
    {
    }

    // Every pixel of the corner was given by the stream.
    bool complete() const { return m_setCount == m_set.size(); }

    bool decode(const CancelFlag *cancel)
    {
        const bool fourBits = m_header.compression == BmpHeader::Compression::Rle4;
        uchar count = 0;
        uchar value = 0;
        while (m_y < m_header.height) {
            if (m_header.topDown && m_y >= m_corner.height())
                break; // the rest lies below the corner
            if ((++m_steps & 0xFFFF) == 0 && isCancelled(cancel))
                return false;
            if (!next(count))
                break;
            if (count != 0) {
                if (!next(value))
                    break;
                // A run never crosses the end of its row; decoders disagree
                // on one that does.
                if (m_x + count > m_header.width)
                    return false;
                for (int i = 0; i < count; ++i)
                    put(fourBits ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
                continue;
            }
            uchar escape = 0;
            if (!next(escape) || escape == 1)
                break; // end of the picture
            if (escape == 0) {
                m_x = 0;
                ++m_y;
                if (isCancelled(cancel))
                    return false;
            } else if (escape == 2) {
                uchar dx = 0;
                uchar dy = 0;
                if (!next(dx) || !next(dy))
                    break;
                // A jump out of the picture: Qt puts the pixels after it
                // back into the last row, other decoders drop them.
                if (m_y + dy >= m_header.height)
                    return false;
                m_x += dx;
                m_y += dy;
            } else if (m_x + escape > m_header.width) {
                return false; // pixels given one by one past the end of the row
            } else if (!literal(escape, fourBits)) {
                break;
            }
        }
        return !isCancelled(cancel);
    }

    QRgb colourAt(const QList<QRgb> &palette, int x, int y) const
    {
        return paletteColour(palette, m_header.bitsPerPixel, uchar(m_indices.at(qsizetype(y) * m_corner.width() + x)));
    }

private:
    bool next(uchar &byte) { return m_device.getChar(reinterpret_cast<char *>(&byte)); }

    // `count` pixels given one by one, padded to a whole number of 16-bit words.
    bool literal(int count, bool fourBits)
    {
        const int bytes = fourBits ? (count + 1) / 2 : count;
        uchar byte = 0;
        for (int i = 0; i < bytes; ++i) {
            if (!next(byte))
                return false;
            if (fourBits) {
                put(byte >> 4);
                if (2 * i + 1 < count)
                    put(byte & 0x0F);
            } else {
                put(byte);
            }
        }
        return bytes % 2 == 0 || next(byte);
    }

    void put(uint index)
    {
        if (m_x < m_corner.width()) {
            const qint64 row = imageRowOf(m_header, m_y);
            if (row >= 0 && row < m_corner.height()) {
                const qsizetype at = qsizetype(row) * m_corner.width() + qsizetype(m_x);
                m_indices[at] = char(uchar(index));
                if (!m_set[at]) {
                    m_set[at] = true;
                    ++m_setCount;
                }
            }
        }
        ++m_x;
    }

    QIODevice &m_device;
    const BmpHeader &m_header;
    QSize m_corner;
    QByteArray m_indices;
    QList<bool> m_set;
    qsizetype m_setCount = 0;
    qint64 m_x = 0;
    qint64 m_y = 0; // stored row
    quint32 m_steps = 0;
};

std::optional<QImage> readRunLengthCorner(QIODevice &device, const BmpHeader &header, const PixelLayout &layout,
                                          QSize corner, const CancelFlag *cancel)
{
    if (!device.seek(layout.dataStart))
        return std::nullopt;
    RunLengthDecoder decoder(device, header, corner);
    if (!decoder.decode(cancel) || !decoder.complete())
        return std::nullopt;
    QImage image(corner, QImage::Format_ARGB32);
    for (int y = 0; y < corner.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < corner.width(); ++x)
            line[x] = decoder.colourAt(layout.palette, x, y);
    }
    return image;
}

} // namespace

std::optional<BmpHeader> readBmpHeader(QIODevice &device)
{
    uchar head[kFileHeaderSize + 4];
    if (!readAt(device, 0, reinterpret_cast<char *>(head), sizeof head) || head[0] != 'B' || head[1] != 'M')
        return std::nullopt;
    BmpHeader header;
    header.dataOffset = littleEndian32(head + 10);
    header.infoSize = littleEndian32(head + 14);

    qint64 width = 0;
    qint64 height = 0;
    int planes = 0;
    quint32 compression = 0;
    const quint32 size = header.infoSize;
    if (size == kWindowsInfoSize || size == kOs2InfoSize || size == kV4InfoSize || size == kV5InfoSize) {
        uchar info[kV4InfoSize - 4];
        const qint64 wanted = size >= kV4InfoSize ? qint64(sizeof info) : qint64(kWindowsInfoSize - 4);
        if (!readAt(device, kFileHeaderSize + 4, reinterpret_cast<char *>(info), wanted))
            return std::nullopt;
        width = qint32(littleEndian32(info));
        const qint32 storedHeight = qint32(littleEndian32(info + 4));
        if (storedHeight == INT_MIN)
            return std::nullopt;
        height = storedHeight;
        planes = littleEndian16(info + 8);
        header.bitsPerPixel = littleEndian16(info + 10);
        compression = littleEndian32(info + 12);
        header.coloursUsed = littleEndian32(info + 28);
        if (size >= kV4InfoSize) {
            for (int i = 0; i < 4; ++i)
                header.masks[std::size_t(i)] = littleEndian32(info + 36 + 4 * i);
        }
    } else {
        // Any other size is read as the old layout, as Qt does.
        uchar info[8];
        if (!readAt(device, kFileHeaderSize + 4, reinterpret_cast<char *>(info), sizeof info))
            return std::nullopt;
        width = qint16(littleEndian16(info));
        height = qint16(littleEndian16(info + 2));
        planes = littleEndian16(info + 4);
        header.bitsPerPixel = littleEndian16(info + 6);
    }

    const int bits = header.bitsPerPixel;
    if (!(bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32) || planes != 1)
        return std::nullopt;
    switch (compression) {
    case 0:
        header.compression = BmpHeader::Compression::None;
        break;
    case 1:
        if (bits != 8)
            return std::nullopt;
        header.compression = BmpHeader::Compression::Rle8;
        break;
    case 2:
        if (bits != 4)
            return std::nullopt;
        header.compression = BmpHeader::Compression::Rle4;
        break;
    case 3:
        if (bits != 16 && bits != 32)
            return std::nullopt;
        header.compression = BmpHeader::Compression::BitFields;
        break;
    default:
        return std::nullopt;
    }
    if (width <= 0 || height == 0)
        return std::nullopt;
    header.width = width;
    header.topDown = height < 0;
    header.height = height < 0 ? -height : height;
    return header;
}

std::optional<QImage> readBmpSampled(QIODevice &device, const BmpHeader &header, QSize size, const CancelFlag *cancel)
{
    if (!header.readsInPart() || size.isEmpty() || size.width() > header.width || size.height() > header.height)
        return std::nullopt;
    const qint64 stride = (header.width * header.bitsPerPixel + 31) / 32 * 4;
    if (stride > kMaxSampledRowBytes)
        return std::nullopt;
    const std::optional<PixelLayout> layout = readPixelLayout(device, header);
    if (!layout)
        return std::nullopt;
    QByteArray row(qsizetype(stride), Qt::Uninitialized);
    const auto *bytes = reinterpret_cast<const uchar *>(row.constData());
    QImage image(size, QImage::Format_ARGB32);
    // Each pixel of the result is the image's pixel nearest its centre.
    const auto sampleOf = [](qint64 index, qint64 count, qint64 whole) { return (2 * index + 1) * whole / (2 * count); };
    for (int y = 0; y < size.height(); ++y) {
        if (isCancelled(cancel))
            return std::nullopt;
        const qint64 imageRow = sampleOf(y, size.height(), header.height);
        const qint64 storedRow = header.topDown ? imageRow : header.height - 1 - imageRow;
        qint64 rowOffset = 0;
        qint64 offset = 0;
        if (qMulOverflow(storedRow, stride, &rowOffset) || qAddOverflow(layout->dataStart, rowOffset, &offset))
            return std::nullopt;
        if (!readAt(device, offset, row.data(), row.size()))
            return std::nullopt;
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int column = int(sampleOf(x, size.width(), header.width));
            line[x] = header.bitsPerPixel <= 8
                ? paletteColour(layout->palette, header.bitsPerPixel, indexAt(bytes, header.bitsPerPixel, column))
                : layout->direct.colourOf(directPixelAt(bytes, header.bitsPerPixel, column));
        }
    }
    return image;
}

std::optional<QImage> readBmpCorner(QIODevice &device, const BmpHeader &header, int rows, const CancelFlag *cancel)
{
    const QSize corner(int(std::min<qint64>(header.width, kPictureWidth)), int(std::min<qint64>(header.height, rows)));
    const std::optional<PixelLayout> layout = readPixelLayout(device, header);
    if (!layout)
        return std::nullopt;
    if (header.readsInPart())
        return readUncompressedCorner(device, header, *layout, corner, cancel);
    // Run-length data is defined for bottom-up files only; decoders disagree
    // on anything else, so such a file is not a picture we read.
    if (header.topDown)
        return std::nullopt;
    // Nor do they agree where a stream starts whose offset points into the
    // headers or the colour table.
    if (header.dataOffset < layout->dataStart)
        return std::nullopt;
    return readRunLengthCorner(device, header, *layout, corner, cancel);
}

} // namespace pelmora
