#pragma once

// Small BMP and GIF writers for tests: they make the header variants and
// encodings that Qt's writer never produces (top-down rows, bit fields,
// run-length encoding, interlaced or offset GIF frames), so the readers can
// be checked against Qt's own decoder on the same bytes.

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QRgb>

#include <functional>
#include <vector>
#include <optional>

namespace pelmora::test {

inline void putLe16(QByteArray &out, quint32 value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

inline void putLe32(QByteArray &out, quint32 value)
{
    putLe16(out, value & 0xFFFF);
    putLe16(out, value >> 16);
}

struct BmpLayout
{
    int width = 1;
    int height = 1;
    bool topDown = false;
    int bitsPerPixel = 24;
    int compression = 0; // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
    int infoSize = 40;   // 12, 40, 108 or 124
    QList<QRgb> palette; // written as given; biClrUsed is its size
    quint32 masks[4] = {0, 0, 0, 0}; // red, green, blue, alpha (bit fields and v4+ headers)
    // The stored value of pixel (x, y), y from the top: a palette index or
    // the raw 16/24/32-bit value.
    std::function<quint32(int, int)> pixel;
};

// One stored row in run-length form: runs of equal indices, then end of line.
inline QByteArray runLengthRow(const BmpLayout &layout, int y)
{
    QByteArray out;
    const bool four = layout.compression == 2;
    int x = 0;
    while (x < layout.width) {
        const quint32 first = layout.pixel(x, y);
        const quint32 second = four && x + 1 < layout.width ? layout.pixel(x + 1, y) : first;
        int run = 1;
        // RLE4 runs alternate two indices; RLE8 runs repeat one.
        while (x + run < layout.width && run < 255 && layout.pixel(x + run, y) == (run % 2 == 0 || !four ? first : second))
            ++run;
        out.append(char(run));
        out.append(char(four ? (first << 4) | (second & 0x0F) : first));
        x += run;
    }
    out.append('\0');
    out.append('\0');
    return out;
}

inline QByteArray bmpFile(const BmpLayout &layout)
{
    QByteArray info;
    if (layout.infoSize == 12) {
        putLe32(info, 12);
        putLe16(info, quint32(layout.width));
        putLe16(info, quint32(layout.topDown ? -layout.height : layout.height) & 0xFFFF);
        putLe16(info, 1);
        putLe16(info, quint32(layout.bitsPerPixel));
    } else {
        putLe32(info, quint32(layout.infoSize));
        putLe32(info, quint32(layout.width));
        putLe32(info, quint32(layout.topDown ? -layout.height : layout.height));
        putLe16(info, 1);
        putLe16(info, quint32(layout.bitsPerPixel));
        putLe32(info, quint32(layout.compression));
        putLe32(info, 0);
        putLe32(info, 2835);
        putLe32(info, 2835);
        putLe32(info, quint32(layout.palette.size()));
        putLe32(info, 0);
        if (layout.infoSize >= 108) {
            for (quint32 mask : layout.masks)
                putLe32(info, mask);
            info.append(QByteArray(layout.infoSize - 56, '\0'));
        }
    }
    QByteArray extra;
    if (layout.compression == 3 && layout.infoSize < 108) {
        for (int i = 0; i < 3; ++i)
            putLe32(extra, layout.masks[i]);
    }
    for (QRgb colour : layout.palette) {
        extra.append(char(qBlue(colour)));
        extra.append(char(qGreen(colour)));
        extra.append(char(qRed(colour)));
        if (layout.infoSize != 12)
            extra.append('\0');
    }

    QByteArray pixels;
    for (int stored = 0; stored < layout.height; ++stored) {
        const int y = layout.topDown ? stored : layout.height - 1 - stored;
        if (layout.compression == 1 || layout.compression == 2) {
            pixels += runLengthRow(layout, y);
            continue;
        }
        QByteArray row;
        quint32 bits = 0;
        int bitCount = 0;
        for (int x = 0; x < layout.width; ++x) {
            const quint32 value = layout.pixel(x, y);
            if (layout.bitsPerPixel < 8) {
                bits = (bits << layout.bitsPerPixel) | value;
                bitCount += layout.bitsPerPixel;
                if (bitCount == 8) {
                    row.append(char(bits));
                    bits = 0;
                    bitCount = 0;
                }
            } else {
                for (int b = 0; b < layout.bitsPerPixel / 8; ++b)
                    row.append(char((value >> (8 * b)) & 0xFF));
            }
        }
        if (bitCount > 0)
            row.append(char(bits << (8 - bitCount)));
        while (row.size() % 4 != 0)
            row.append('\0');
        pixels += row;
    }
    if (layout.compression == 1 || layout.compression == 2) {
        pixels.append('\0');
        pixels.append('\1');
    }

    const quint32 offset = quint32(14 + info.size() + extra.size());
    QByteArray file("BM");
    putLe32(file, offset + quint32(pixels.size()));
    putLe32(file, 0);
    putLe32(file, offset);
    return file + info + extra + pixels;
}

struct GifLayout
{
    int screenWidth = 1;
    int screenHeight = 1;
    QRect frame;                         // the first image; empty: the whole screen
    bool interlaced = false;
    std::optional<QList<QRgb>> globalColours;
    std::optional<QList<QRgb>> localColours;
    int backgroundIndex = 0;
    int transparentIndex = -1;
    int minimumCodeSize = 8;
    // Stop the pixel data (end-of-information code) after this many pixels.
    std::optional<qint64> pixelsWritten;
    // Index of frame pixel (x, y), y from the frame's top.
    std::function<int(int, int)> pixel;
};

// LZW as GIF uses it (variable-width codes, least significant bit first).
// The string table is a flat array indexed by (prefix code, index), its
// entries stamped with the table's generation so a clear costs nothing.
class GifLzwEncoder
{
public:
    explicit GifLzwEncoder(int minimumCodeSize)
        : m_minimum(minimumCodeSize)
        , m_clear(1 << minimumCodeSize)
        , m_codes(std::size_t(4096) * 256)
        , m_stamps(std::size_t(4096) * 256, 0)
    {
        reset();
        writeCode(m_clear);
    }

    void add(int index)
    {
        if (m_prefix < 0) {
            m_prefix = index;
            return;
        }
        const std::size_t slot = std::size_t(m_prefix) * 256 + std::size_t(index);
        if (m_stamps[slot] == m_generation) {
            m_prefix = m_codes[slot];
            return;
        }
        writeCode(m_prefix);
        // The decoder adds no entry for the first code after a clear, so it
        // widens one code later than this table would (with one-bit colours,
        // whose first free code is already a power of two).
        const bool firstSinceClear = !m_addedSinceClear;
        m_addedSinceClear = true;
        m_stamps[slot] = m_generation;
        m_codes[slot] = quint16(m_next++);
        if (!firstSinceClear && m_next > (1 << m_width) && m_width < 12)
            ++m_width;
        m_prefix = index;
        if (m_next == 4096) {
            writeCode(m_clear);
            reset();
            m_prefix = index;
        }
    }

    QByteArray finish()
    {
        if (m_prefix >= 0) {
            writeCode(m_prefix);
            // The decoder adds an entry for this code too, and may widen.
            if (m_addedSinceClear && m_next < 4096 && m_next + 1 > (1 << m_width) && m_width < 12)
                ++m_width;
        }
        writeCode(m_clear + 1);
        if (m_bitCount > 0)
            m_bytes.append(char(m_bits & 0xFF));
        return m_bytes;
    }

private:
    void reset()
    {
        ++m_generation;
        m_width = m_minimum + 1;
        m_next = m_clear + 2;
        m_addedSinceClear = false;
    }

    void writeCode(int code)
    {
        m_bits |= quint32(code) << m_bitCount;
        m_bitCount += m_width;
        while (m_bitCount >= 8) {
            m_bytes.append(char(m_bits & 0xFF));
            m_bits >>= 8;
            m_bitCount -= 8;
        }
    }

    int m_minimum;
    int m_clear;
    int m_width = 0;
    int m_next = 0;
    int m_prefix = -1;
    bool m_addedSinceClear = false;
    quint32 m_generation = 0;
    std::vector<quint16> m_codes;
    std::vector<quint32> m_stamps;
    QByteArray m_bytes;
    quint32 m_bits = 0;
    int m_bitCount = 0;
};

inline int colourTableBits(qsizetype size)
{
    int bits = 0;
    while ((2 << bits) < size)
        ++bits;
    return bits;
}

inline void putColourTable(QByteArray &out, const QList<QRgb> &colours)
{
    const int entries = 2 << colourTableBits(colours.size());
    for (int i = 0; i < entries; ++i) {
        const QRgb c = i < colours.size() ? colours.at(i) : qRgb(0, 0, 0);
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
}

// Rows of a frame in the order an interlaced file stores them.
inline QList<int> storedRows(int height, bool interlaced)
{
    QList<int> rows;
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            rows << y;
        return rows;
    }
    for (const auto &[start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
        for (int y = start; y < height; y += step)
            rows << y;
    }
    return rows;
}

inline QByteArray gifFile(const GifLayout &layout)
{
    const QRect frame = layout.frame.isEmpty() ? QRect(0, 0, layout.screenWidth, layout.screenHeight) : layout.frame;
    QByteArray out("GIF89a");
    putLe16(out, quint32(layout.screenWidth));
    putLe16(out, quint32(layout.screenHeight));
    out.append(char(layout.globalColours ? 0x80 | colourTableBits(layout.globalColours->size()) : 0));
    out.append(char(layout.backgroundIndex));
    out.append('\0');
    if (layout.globalColours)
        putColourTable(out, *layout.globalColours);
    if (layout.transparentIndex >= 0) {
        out.append("\x21\xF9\x04\x01\x00\x00", 6);
        out.append(char(layout.transparentIndex));
        out.append('\0');
    }
    out.append(',');
    putLe16(out, quint32(frame.left()));
    putLe16(out, quint32(frame.top()));
    putLe16(out, quint32(frame.width()));
    putLe16(out, quint32(frame.height()));
    out.append(char((layout.localColours ? 0x80 | colourTableBits(layout.localColours->size()) : 0)
                    | (layout.interlaced ? 0x40 : 0)));
    if (layout.localColours)
        putColourTable(out, *layout.localColours);
    out.append(char(layout.minimumCodeSize));

    GifLzwEncoder encoder(layout.minimumCodeSize);
    qint64 written = 0;
    for (int y : storedRows(frame.height(), layout.interlaced)) {
        for (int x = 0; x < frame.width(); ++x) {
            if (layout.pixelsWritten && written == *layout.pixelsWritten)
                break;
            encoder.add(layout.pixel(x, y));
            ++written;
        }
    }
    const QByteArray data = encoder.finish();
    for (qsizetype i = 0; i < data.size(); i += 255) {
        const QByteArray block = data.mid(i, 255);
        out.append(char(block.size()));
        out += block;
    }
    out.append('\0');
    out.append(';');
    return out;
}

} // namespace pelmora::test
