/*
 * Walks a JPEG file's markers without entropy decoding, to find its frame and first scan headers
 * and to count its scans. readJpegFrame checks the start-of-image bytes, then takes markers
 * through nextMarker, skips standalone ones, reads each segment's length and seeks past the
 * segment. It parses the frame header's size and component sampling and stops at the first start
 * of scan. From the sampling, wholeImageBytesOf works out the bytes needed to keep every
 * coefficient. countJpegScans rereads from offset 2 with no scan limit, passing over entropy-coded
 * bytes until end of image, a broken segment, or more scans than its limit.
 */
#include "picture/jpeg_header.h"

#include <QtGlobal>

#include <array>

namespace pelmora {

namespace {

// ITU-T T.81, Table B.1.
constexpr uchar kStartOfImage = 0xD8;
constexpr uchar kEndOfImage = 0xD9;
constexpr uchar kStartOfScan = 0xDA;
// TEM, which like the restart markers below carries no length.
constexpr uchar kTemporary = 0x01;
constexpr uchar kFirstRestart = 0xD0;
constexpr uchar kLastRestart = 0xD7;
// Baseline and extended sequential, progressive (Huffman and arithmetic
// coding): the frames libjpeg decodes. Lossless and hierarchical ones it does not.
constexpr uchar kBaselineFrame = 0xC0;
constexpr uchar kExtendedFrame = 0xC1;
constexpr uchar kProgressiveFrame = 0xC2;
constexpr uchar kArithmeticExtendedFrame = 0xC9;
constexpr uchar kArithmeticProgressiveFrame = 0xCA;
constexpr int kMaxComponents = 4;
constexpr qint64 kBlockBytes = 64 * 2; // 64 coefficients of 16 bits
constexpr int kBlockSize = 8;

bool isFrameMarker(uchar marker)
{
    // Every SOFn from 0xC0 to 0xCF except DHT (0xC4), JPG (0xC8) and DAC (0xCC), which share the
    // range.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool isStandalone(uchar marker)
{
    return marker == kTemporary || (marker >= kFirstRestart && marker <= kLastRestart);
}

// The next marker: bytes up to a 0xFF are passed over, as libjpeg does with a
// warning, and so are fill bytes.
bool nextMarker(QIODevice &device, uchar &marker, qint64 scanLimit = -1)
{
    char c = 0;
    do {
        // The scan limit is tested only while searching for 0xFF; fill bytes after it may be read
        // past the limit.
        if (!device.getChar(&c) || (scanLimit >= 0 && device.pos() > scanLimit))
            return false;
    } while (uchar(c) != 0xFF);
    // Runs of 0xFF are fill, and the first other byte is the marker code; inside scan data that
    // byte can be 0x00, a stuffed byte.
    do {
        if (!device.getChar(&c))
            return false;
    } while (uchar(c) == 0xFF);
    marker = uchar(c);
    return true;
}

bool readSegmentLength(QIODevice &device, int &length)
{
    uchar bytes[2];
    if (device.read(reinterpret_cast<char *>(bytes), 2) != 2)
        return false;
    // Big-endian, and it counts its own two bytes, so values below 2 are refused.
    length = (bytes[0] << 8) | bytes[1];
    return length >= 2;
}

// For non-negative a and positive b: ceilDiv(17, 8) = 3.
qint64 ceilDiv(qint64 a, qint64 b)
{
    return (a + b - 1) / b;
}

qint64 roundUp(qint64 a, qint64 b)
{
    return ceilDiv(a, b) * b;
}

struct Component
{
    int horizontal = 1;
    int vertical = 1;
};

// Each component's blocks per side are rounded up to whole units of its sampling. For a 1000 x
// 1000 file with Y at 2x2 and Cb, Cr at 1x1: Y gives ceil(2000/16) = 125, rounded to 126, so 15876
// blocks; Cb and Cr give ceil(1000/16) = 63, so 3969 blocks each; 23814 blocks x 128 = 3,048,192
// bytes.
qint64 wholeImageBytesOf(QSize size, const std::array<Component, kMaxComponents> &components, int count)
{
    int maxHorizontal = 1;
    int maxVertical = 1;
    for (int i = 0; i < count; ++i) {
        maxHorizontal = std::max(maxHorizontal, components[std::size_t(i)].horizontal);
        maxVertical = std::max(maxVertical, components[std::size_t(i)].vertical);
    }
    qint64 bytes = 0;
    for (int i = 0; i < count; ++i) {
        const Component &c = components[std::size_t(i)];
        const qint64 blocksWide = roundUp(ceilDiv(qint64(size.width()) * c.horizontal, kBlockSize * maxHorizontal),
                                          c.horizontal);
        const qint64 blocksHigh = roundUp(ceilDiv(qint64(size.height()) * c.vertical, kBlockSize * maxVertical),
                                          c.vertical);
        bytes += blocksWide * blocksHigh * kBlockBytes;
    }
    // Row buffers: a few rows of samples per component, and the decoded row.
    const qint64 paddedWidth = roundUp(size.width(), kBlockSize * maxHorizontal);
    // In the 1000 x 1000 example this adds 4 x 1008 x 3 x 2 x 8 = 193,536, for 3,241,728 bytes in
    // all.
    bytes += 4 * paddedWidth * count * maxVertical * kBlockSize;
    return bytes;
}

} // namespace

// The device is read from offset 0 whatever its position; on Read it is left just after the first
// scan's component count byte.
HeaderStatus readJpegFrame(QIODevice &device, JpegFrame &result, qint64 scanLimit)
{
    uchar start[2];
    if (!device.seek(0) || device.read(reinterpret_cast<char *>(start), 2) != 2 || start[0] != 0xFF
        || start[1] != kStartOfImage)
        return HeaderStatus::Invalid;

    std::optional<JpegFrame> frame;
    std::array<Component, kMaxComponents> components{};
    int componentCount = 0;
    uchar marker = 0;
    while (nextMarker(device, marker, scanLimit)) {
        // Checked again after the marker is found, so a marker that lies just past the limit gives
        // FarIntoFile rather than being read.
        if (scanLimit >= 0 && device.pos() > scanLimit)
            return HeaderStatus::FarIntoFile;
        if (isStandalone(marker))
            continue;
        // Below 0xC0 only reserved markers: libjpeg stops at them.
        if (marker < 0xC0 || marker == kStartOfImage || marker == kEndOfImage)
            return HeaderStatus::Invalid;
        int length = 0;
        if (!readSegmentLength(device, length))
            return HeaderStatus::Invalid;
        // The next marker search resumes here, since only part of a frame segment is read.
        const qint64 segmentEnd = device.pos() + length - 2;
        if (isFrameMarker(marker)) {
            if (frame)
                return HeaderStatus::Invalid; // a second frame: libjpeg refuses it
            if (marker != kBaselineFrame && marker != kExtendedFrame && marker != kProgressiveFrame
                && marker != kArithmeticExtendedFrame && marker != kArithmeticProgressiveFrame)
                return HeaderStatus::Invalid;
            uchar head[6];
            // length < 8 also keeps the six-byte head inside the segment; head[0], the sample
            // precision, is not checked.
            if (length < 8 || device.read(reinterpret_cast<char *>(head), 6) != 6)
                return HeaderStatus::Invalid;
            const int height = (head[1] << 8) | head[2];
            const int width = (head[3] << 8) | head[4];
            componentCount = head[5];
            // A height of zero would be given later by a DNL marker, which libjpeg does not read.
            if (width == 0 || height == 0 || componentCount < 1 || componentCount > kMaxComponents
                || length < 8 + 3 * componentCount)
                return HeaderStatus::Invalid;
            for (int i = 0; i < componentCount; ++i) {
                uchar component[3];
                if (device.read(reinterpret_cast<char *>(component), 3) != 3)
                    return HeaderStatus::Invalid;
                Component &c = components[std::size_t(i)];
                // High nibble horizontal, low nibble vertical; component[0], the id, and
                // component[2], the quantisation table, go unused.
                c.horizontal = component[1] >> 4;
                c.vertical = component[1] & 0x0F;
                if (c.horizontal < 1 || c.horizontal > 4 || c.vertical < 1 || c.vertical > 4)
                    return HeaderStatus::Invalid;
            }
            frame = JpegFrame();
            frame->size = QSize(width, height);
            frame->progressive = marker == kProgressiveFrame || marker == kArithmeticProgressiveFrame;
            frame->wholeImageBytes = wholeImageBytesOf(frame->size, components, componentCount);
        } else if (marker == kStartOfScan) {
            uchar scanComponents = 0;
            if (!frame || !device.getChar(reinterpret_cast<char *>(&scanComponents)))
                return HeaderStatus::Invalid;
            // Only the first scan is looked at: if it names fewer components than the frame, the
            // whole image is buffered.
            frame->firstScanHasAllComponents = scanComponents == componentCount;
            result = *frame;
            return HeaderStatus::Read;
        }
        if (!device.seek(segmentEnd))
            return HeaderStatus::Invalid;
    }
    // The markers ran out: past the scan limit that means FarIntoFile, otherwise the file ends
    // before any start of scan.
    return scanLimit >= 0 && device.pos() > scanLimit ? HeaderStatus::FarIntoFile : HeaderStatus::Invalid;
}

int countJpegScans(QIODevice &device, int limit)
{
    // Skips the two start-of-image bytes without checking them, and returns 0 when the seek fails.
    if (!device.seek(2))
        return 0;
    int scans = 0;
    uchar marker = 0;
    // Entropy-coded data is passed over byte by byte: a 0xFF in it is
    // followed by a stuffed zero or a restart marker.
    while (scans <= limit && nextMarker(device, marker)) {
        // 0x00 follows a stuffed 0xFF in scan data; it and the restart markers carry no length.
        if (marker == 0x00 || isStandalone(marker))
            continue;
        if (marker == kEndOfImage)
            break;
        int length = 0;
        // A broken segment ends the count with the scans seen so far rather than failing.
        if (!readSegmentLength(device, length) || !device.seek(device.pos() + length - 2))
            break;
        // Counted after its header is skipped; the scan's entropy data is then passed over by
        // nextMarker's search for 0xFF.
        if (marker == kStartOfScan)
            ++scans;
    }
    return scans;
}

} // namespace pelmora
