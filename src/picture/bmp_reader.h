#pragma once

#include "picture/corner_reader.h"

#include <QtGlobal>

#include <array>
#include <optional>

namespace pelmora {

// A BMP file's headers, checked the way Qt's BMP reader checks them: 1, 4,
// 8, 16, 24 or 32 bits per pixel, one plane, no compression, run-length
// encoding (4 and 8 bits) or bit fields (16 and 32 bits).
struct BmpHeader
{
    enum class Compression { None, Rle8, Rle4, BitFields };

    qint64 width = 0;     // at least 1
    qint64 height = 0;    // at least 1
    bool topDown = false; // a negative height in the file: the top row comes first
    int bitsPerPixel = 0;
    Compression compression = Compression::None;
    quint32 infoSize = 0;   // 12 (the old layout), 40, 64, 108 or 124
    qint64 dataOffset = 0;  // where the file header says the pixels begin
    quint32 coloursUsed = 0;
    // Red, green, blue and alpha masks of a version 4 or 5 header.
    std::array<quint32, 4> masks{};

    // Uncompressed rows lie at known places: the corner is read by seeking.
    // A run-length stream is read from its start, bottom row first.
    bool readsInPart() const { return compression != Compression::Rle8 && compression != Compression::Rle4; }
};

// The headers of a BMP file; nothing when the file is not a BMP Qt reads.
std::optional<BmpHeader> readBmpHeader(QIODevice &device);

// The image's top-left corner (at most 72 x rows pixels, ARGB32), with the
// pixel values Qt's reader gives. Nothing when the file ends before the
// pixels the corner needs, when its colour table or masks cannot be read,
// or when cancelled.
std::optional<QImage> readBmpCorner(QIODevice &device, const BmpHeader &header, int rows,
                                    const CancelFlag *cancel = nullptr);

// The longest row readBmpSampled reads.
inline constexpr qint64 kMaxSampledRowBytes = qint64(16) << 20;

// The whole image at a smaller size (at most its own), each pixel the
// image's pixel nearest its centre, read row by row so memory stays that
// of one stored row and the result. Uncompressed files only: nothing for a
// run-length one, a row longer than kMaxSampledRowBytes, a file that ends
// early, or when cancelled.
std::optional<QImage> readBmpSampled(QIODevice &device, const BmpHeader &header, QSize size,
                                     const CancelFlag *cancel = nullptr);

} // namespace pelmora
