#include "picture/gif_reader.h"

#include <array>
#include <cstring>

namespace pelmora {

namespace {

// GIF89a: extension introducer, image separator, trailer, graphic control label.
constexpr uchar kExtensionIntroducer = 0x21;
constexpr uchar kImageSeparator = 0x2C;
constexpr uchar kGraphicControlLabel = 0xF9;
constexpr int kMaxCodeBits = 12;
constexpr int kMaxCodes = 1 << kMaxCodeBits;

// Qt keeps the fully transparent white of its colour lookups.
constexpr QRgb kTransparent = 0x00FFFFFF;

// A screen size ten times that of its image and over 2000 pixels is not
// believed; the image's own extent counts then, as Qt measures it.
int believedScreenExtent(int screen, int start, int extent)
{
    if (screen / 10 > std::max(extent, 200))
        screen = -1;
    if (screen <= 0)
        screen = start + extent;
    return screen;
}

// Reads bytes in order, counting where it is.
class ByteReader
{
public:
    explicit ByteReader(QIODevice &device)
        : m_device(device)
    {
    }

    bool byte(uchar &value) { return m_device.getChar(reinterpret_cast<char *>(&value)); }
    bool bytes(uchar *data, qint64 size) { return m_device.read(reinterpret_cast<char *>(data), size) == size; }
    bool skip(qint64 size) { return m_device.skip(size) == size; }
    qint64 position() const { return m_device.pos(); }

private:
    QIODevice &m_device;
};

bool readColourTable(ByteReader &reader, int count, QList<QRgb> &table)
{
    std::array<uchar, 3 * 256> raw{};
    if (!reader.bytes(raw.data(), 3 * count))
        return false;
    table.clear();
    for (int i = 0; i < count; ++i)
        table.append(qRgb(raw[std::size_t(3 * i)], raw[std::size_t(3 * i + 1)], raw[std::size_t(3 * i + 2)]));
    return true;
}

// Skips data sub-blocks up to their terminator.
bool skipSubBlocks(ByteReader &reader, qint64 scanLimit)
{
    uchar size = 0;
    while (reader.byte(size) && size != 0) {
        if (!reader.skip(size))
            return false;
        if (scanLimit >= 0 && reader.position() > scanLimit)
            return false;
    }
    return size == 0;
}

// The frame row stored at position `index` of an interlaced image of
// `height` rows: every 8th row from 0, every 8th from 4, every 4th from 2,
// every 2nd from 1.
qint64 interlacedRow(qint64 index, qint64 height)
{
    const qint64 pass1 = (height + 7) / 8;
    const qint64 pass2 = (height + 3) / 8;
    const qint64 pass3 = (height + 1) / 4;
    if (index < pass1)
        return index * 8;
    index -= pass1;
    if (index < pass2)
        return 4 + index * 8;
    index -= pass2;
    if (index < pass3)
        return 2 + index * 4;
    index -= pass3;
    return 1 + index * 2;
}

// Where row `row` of an interlaced image of `height` rows is stored.
qint64 interlacedIndex(qint64 row, qint64 height)
{
    const qint64 pass1 = (height + 7) / 8;
    const qint64 pass2 = (height + 3) / 8;
    const qint64 pass3 = (height + 1) / 4;
    if (row % 8 == 0)
        return row / 8;
    if (row % 8 == 4)
        return pass1 + row / 8;
    if (row % 4 == 2)
        return pass1 + pass2 + row / 4;
    return pass1 + pass2 + pass3 + row / 2;
}

// The code stream of the image data: codes of growing width packed from
// the least significant bit, in sub-blocks of at most 255 bytes.
class CodeReader
{
public:
    explicit CodeReader(ByteReader &reader)
        : m_reader(reader)
    {
    }

    // False when the data ends.
    bool code(int width, int &value)
    {
        while (m_bitCount < width) {
            if (m_blockLeft == 0) {
                uchar size = 0;
                if (m_ended || !m_reader.byte(size) || size == 0) {
                    m_ended = true;
                    return false;
                }
                m_blockLeft = size;
            }
            uchar byte = 0;
            if (!m_reader.byte(byte)) {
                m_ended = true;
                return false;
            }
            --m_blockLeft;
            m_bits |= quint32(byte) << m_bitCount;
            m_bitCount += 8;
        }
        value = int(m_bits & ((1u << width) - 1));
        m_bits >>= width;
        m_bitCount -= width;
        return true;
    }

private:
    ByteReader &m_reader;
    quint32 m_bits = 0;
    int m_bitCount = 0;
    int m_blockLeft = 0;
    bool m_ended = false;
};

// Places decoded pixels of the first image on the corner.
class CornerCanvas
{
public:
    CornerCanvas(const GifHeader &header, QSize corner, qint64 rowsToDecode)
        : m_header(header)
        , m_image(corner, QImage::Format_ARGB32)
        , m_rowsToDecode(rowsToDecode)
        , m_colourCount(header.localColours ? int(header.localColours->size()) : header.globalColourCount)
        , m_colours(header.localColours ? &*header.localColours
                                        : (header.globalColours.isEmpty() ? nullptr : &header.globalColours))
        , m_cornerColumns(std::max(0, std::min(corner.width() - header.frame.left(), header.frame.width())))
    {
        m_image.fill(0);
        if (!header.imageCoversScreen()) {
            if (header.transparentIndex >= 0)
                m_image.fill(colourOf(header.transparentIndex));
            else if (header.backgroundIndex >= 0)
                m_image.fill(backgroundColour());
        }
        m_cornerRow = cornerRowOf(0);
    }

    bool complete() const { return m_rowsDone >= m_rowsToDecode; }
    // The corner holds a pixel whose index is past the colour table.
    bool hasUndefinedColour() const { return m_undefinedColour; }
    // The data gave more pixels than the image holds.
    bool overflowed() const { return m_pixelsPut > qint64(m_header.frame.width()) * m_header.frame.height(); }

    void put(int index)
    {
        ++m_pixelsPut;
        if (m_cornerRow >= 0 && m_x < m_cornerColumns) {
            // An index past the colour table names no colour: decoders show
            // different things for it (Qt, whatever the pixel held before).
            if (m_colours != nullptr && index >= m_colourCount && index != m_header.transparentIndex)
                m_undefinedColour = true;
            reinterpret_cast<QRgb *>(m_image.scanLine(m_cornerRow))[m_header.frame.left() + m_x] = colourOf(index);
        }
        if (++m_x == m_header.frame.width()) {
            m_x = 0;
            ++m_rowsDone;
            m_cornerRow = cornerRowOf(m_rowsDone);
        }
    }

    QImage take()
    {
        // Without a transparent colour Qt's image has no alpha channel at all.
        if (m_header.transparentIndex < 0) {
            for (int y = 0; y < m_image.height(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(m_image.scanLine(y));
                for (int x = 0; x < m_image.width(); ++x)
                    line[x] |= 0xFF000000u;
            }
        }
        return m_image;
    }

private:
    // Qt's lookup: past the table's end transparent white, and so is the
    // entry just past it; without any table every colour is 0.
    QRgb colourOf(int index) const
    {
        if (index > m_colourCount)
            return kTransparent;
        QRgb colour = 0;
        if (m_colours != nullptr)
            colour = index < m_colours->size() ? m_colours->at(index) : kTransparent;
        return index == m_header.transparentIndex ? colour & kTransparent : colour;
    }

    QRgb backgroundColour() const
    {
        const int index = m_header.backgroundIndex;
        if (index > m_header.globalColourCount)
            return kTransparent;
        return index < m_header.globalColours.size() ? m_header.globalColours.at(index) : kTransparent;
    }

    // The corner row that the frame row stored at `index` lands on; -1
    // when it lands outside the corner or the frame has no such row.
    int cornerRowOf(qint64 index) const
    {
        const QRect frame = m_header.frame;
        if (index >= frame.height())
            return -1;
        const qint64 row = m_header.interlaced ? interlacedRow(index, frame.height()) : index;
        const qint64 onScreen = frame.top() + row;
        return onScreen < m_image.height() ? int(onScreen) : -1;
    }

    const GifHeader &m_header;
    QImage m_image;
    qint64 m_rowsToDecode;
    int m_colourCount;
    const QList<QRgb> *m_colours;
    int m_cornerColumns;
    qint64 m_rowsDone = 0;
    int m_x = 0;
    int m_cornerRow = -1;
    bool m_undefinedColour = false;
    qint64 m_pixelsPut = 0;
};

} // namespace

qint64 GifHeader::rowsToDecode(int rows) const
{
    const qint64 cornerRows = std::min(size.height(), rows);
    const qint64 cornerColumns = std::min(size.width(), kPictureWidth);
    if (frame.width() <= 0 || frame.height() <= 0 || frame.left() >= cornerColumns || frame.top() >= cornerRows)
        return 0;
    const qint64 neededRows = std::min<qint64>(frame.height(), cornerRows - frame.top());
    if (!interlaced)
        return neededRows;
    qint64 last = 0;
    for (qint64 row = 0; row < neededRows; ++row)
        last = std::max(last, interlacedIndex(row, frame.height()));
    return last + 1;
}

HeaderStatus readGifHeader(QIODevice &device, GifHeader &header, qint64 scanLimit)
{
    if (!device.seek(0))
        return HeaderStatus::Invalid;
    ByteReader reader(device);
    uchar head[13];
    if (!reader.bytes(head, sizeof head))
        return HeaderStatus::Invalid;
    if (std::memcmp(head, "GIF87a", 6) != 0 && std::memcmp(head, "GIF89a", 6) != 0)
        return HeaderStatus::Invalid;
    header = GifHeader();
    int screenWidth = littleEndian16(head + 6);
    int screenHeight = littleEndian16(head + 8);
    const uchar screenFlags = head[10];
    header.globalColourCount = 2 << (screenFlags & 0x07);
    if (screenFlags & 0x80) {
        header.backgroundIndex = head[11];
        if (!readColourTable(reader, header.globalColourCount, header.globalColours))
            return HeaderStatus::Invalid;
    }

    for (;;) {
        if (scanLimit >= 0 && reader.position() > scanLimit)
            return HeaderStatus::FarIntoFile;
        uchar introducer = 0;
        if (!reader.byte(introducer))
            return HeaderStatus::Invalid;
        if (introducer == kImageSeparator)
            break;
        if (introducer != kExtensionIntroducer)
            return HeaderStatus::Invalid; // the trailer or a broken file: no image
        uchar label = 0;
        if (!reader.byte(label))
            return HeaderStatus::Invalid;
        if (label == kGraphicControlLabel) {
            uchar size = 0;
            std::array<uchar, 255> block{};
            if (!reader.byte(size) || !reader.bytes(block.data(), size))
                return HeaderStatus::Invalid;
            // Flags, delay (two bytes), transparent colour index.
            header.transparentIndex = size >= 4 && (block[0] & 0x01) ? block[3] : -1;
        }
        if (!skipSubBlocks(reader, scanLimit))
            return scanLimit >= 0 && reader.position() > scanLimit ? HeaderStatus::FarIntoFile
                                                                    : HeaderStatus::Invalid;
    }

    uchar descriptor[9];
    if (!reader.bytes(descriptor, sizeof descriptor))
        return HeaderStatus::Invalid;
    const int left = littleEndian16(descriptor);
    const int top = littleEndian16(descriptor + 2);
    const int width = littleEndian16(descriptor + 4);
    const int height = littleEndian16(descriptor + 6);
    const uchar imageFlags = descriptor[8];
    header.frame = QRect(left, top, width, height);
    header.interlaced = (imageFlags & 0x40) != 0;
    if (imageFlags & 0x80) {
        QList<QRgb> local;
        if (!readColourTable(reader, 2 << (imageFlags & 0x07), local))
            return HeaderStatus::Invalid;
        header.localColours = local;
    }
    header.dataOffset = reader.position();

    const int givenWidth = screenWidth;
    const int givenHeight = screenHeight;
    screenWidth = believedScreenExtent(screenWidth, left, width);
    screenHeight = believedScreenExtent(screenHeight, top, height);
    header.screenBelieved = screenWidth == givenWidth && screenHeight == givenHeight;
    if (screenWidth <= 0 || screenHeight <= 0)
        return HeaderStatus::Invalid;
    header.size = QSize(screenWidth, screenHeight);
    return HeaderStatus::Read;
}

std::optional<QImage> readGifCorner(QIODevice &device, const GifHeader &header, int rows, const CancelFlag *cancel)
{
    // A first image of no pixels, or one reaching past its own screen, is
    // not one decoders agree on (Qt's decode shows rows it reads anyway, or
    // memory it never wrote); such a picture is not read.
    if (header.frame.isEmpty() || !QRect(QPoint(0, 0), header.size).contains(header.frame))
        return std::nullopt;
    // A screen that is not believed is decoded by Qt into a screen of
    // another size than it reports: decoders agree on such a picture only
    // where its image, read row after row, covers the whole corner.
    if (!header.screenBelieved
        && (header.interlaced || !header.frame.contains(QRect(QPoint(0, 0), cornerSize(header.size, rows)))))
        return std::nullopt;
    // Qt paints the screen around a first image with the transparent or the
    // background colour looked up in the image's own colour table, before it
    // has read that table: around such an image decoders disagree, and it is
    // read only when the image covers the corner.
    if (header.localColours && (header.transparentIndex >= 0 || header.backgroundIndex >= 0)
        && !header.frame.contains(QRect(QPoint(0, 0), cornerSize(header.size, rows))))
        return std::nullopt;
    const qint64 rowsToDecode = header.rowsToDecode(rows);
    // Without any colour table nothing colours the screen around the image;
    // decoders disagree on what it shows there, so only an image covering
    // the whole screen is read.
    if (header.globalColours.isEmpty() && !header.localColours && (rowsToDecode == 0 || !header.imageCoversScreen()))
        return std::nullopt;
    CornerCanvas canvas(header, cornerSize(header.size, rows), rowsToDecode);
    if (rowsToDecode == 0)
        return canvas.take();
    if (!device.seek(header.dataOffset))
        return std::nullopt;
    ByteReader reader(device);
    uchar minimumBits = 0;
    if (!reader.byte(minimumBits) || minimumBits < 1 || minimumBits >= kMaxCodeBits)
        return std::nullopt;

    // The string of code c is the string of prefix[c] followed by suffix[c].
    std::array<quint16, kMaxCodes> prefix{};
    std::array<uchar, kMaxCodes> suffix{};
    std::array<uchar, kMaxCodes> stack{};
    const int clearCode = 1 << minimumBits;
    const int endCode = clearCode + 1;
    for (int c = 0; c < clearCode; ++c)
        suffix[std::size_t(c)] = uchar(c);

    CodeReader codes(reader);
    int width = minimumBits + 1;
    int nextCode = clearCode + 2;
    int previous = -1;
    qint64 codesSeen = 0;
    while (!canvas.complete()) {
        int code = 0;
        if (!codes.code(width, code) || code == endCode)
            return std::nullopt; // the data ends before the corner is complete
        if (code == clearCode) {
            width = minimumBits + 1;
            nextCode = clearCode + 2;
            previous = -1;
            continue;
        }
        if (previous < 0) {
            if (code >= clearCode)
                return std::nullopt;
            canvas.put(code);
            previous = code;
            continue;
        }
        if (code > nextCode || (code == nextCode && nextCode >= kMaxCodes))
            return std::nullopt;
        // Unwind the string; a code not yet in the table is the previous
        // string followed by its own first pixel.
        std::size_t depth = 0;
        int walk = code == nextCode ? previous : code;
        while (walk >= clearCode) {
            stack[depth++] = suffix[std::size_t(walk)];
            walk = prefix[std::size_t(walk)];
        }
        const uchar first = uchar(walk);
        stack[depth++] = first;
        if (code == nextCode) {
            // The previous string's pixels, then its first pixel again.
            for (std::size_t i = depth; i-- > 0;)
                canvas.put(stack[i]);
            canvas.put(first);
        } else {
            for (std::size_t i = depth; i-- > 0;)
                canvas.put(stack[i]);
        }
        if (nextCode < kMaxCodes) {
            prefix[std::size_t(nextCode)] = quint16(previous);
            suffix[std::size_t(nextCode)] = first;
            ++nextCode;
            // At or past: with one-bit colours the first free code already
            // needs the wider codes.
            if (nextCode >= (1 << width) && width < kMaxCodeBits)
                ++width;
        }
        previous = code;
        if ((++codesSeen & 0x3FF) == 0 && isCancelled(cancel))
            return std::nullopt;
    }
    if (isCancelled(cancel) || canvas.hasUndefinedColour())
        return std::nullopt;
    // Pixels past the image's last row: Qt goes on drawing them on the
    // screen below the image. Where that would show in the corner, such a
    // picture is one decoders disagree on and is not read.
    const int cornerRows = cornerSize(header.size, rows).height();
    if (rowsToDecode == header.frame.height() && header.frame.bottom() < cornerRows - 1) {
        if (canvas.overflowed())
            return std::nullopt;
        for (;;) {
            int code = 0;
            if (!codes.code(width, code) || code == endCode)
                break;
            if (code != clearCode)
                return std::nullopt;
            width = minimumBits + 1;
        }
    }
    return canvas.take();
}

} // namespace pelmora
