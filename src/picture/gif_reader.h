#pragma once

#include "picture/corner_reader.h"

#include <QList>
#include <QRect>
#include <QRgb>

#include <optional>

namespace pelmora {

// A GIF file up to its first image's pixel data. Only the first image
// counts: later frames of an animation are never read.
struct GifHeader
{
    QSize size;   // the logical screen: the picture's size
    QRect frame;  // where the first image lies on it
    bool interlaced = false;
    int transparentIndex = -1;
    int backgroundIndex = -1;        // -1 without a global colour table
    QList<QRgb> globalColours;       // empty without a global colour table
    int globalColourCount = 0;       // as the screen descriptor says, table or not
    std::optional<QList<QRgb>> localColours;
    qint64 dataOffset = 0;           // the LZW minimum code size
    bool screenBelieved = true;      // false: the size is the image's extent (see believedScreenExtent)

    // Rows of the first image, in the order the file stores them, that must
    // be decoded before the top `rows` rows of the picture are complete.
    qint64 rowsToDecode(int rows) const;
    // Rows stored top to bottom: the corner is decoded and the rest never
    // read. Interlaced rows come in four passes, so the corner's last row
    // comes late in the file.
    bool readsInPart() const { return !interlaced; }
    // The first image fills the whole screen: nothing of the background shows.
    bool imageCoversScreen() const
    {
        return frame.topLeft() == QPoint(0, 0) && frame.width() >= size.width() && frame.height() >= size.height();
    }
};

// The header of a GIF file; Invalid when it is not a GIF Qt reads or holds
// no image. With a scanLimit, extension blocks are skipped only up to that
// file offset.
HeaderStatus readGifHeader(QIODevice &device, GifHeader &header, qint64 scanLimit = -1);

// The picture's top-left corner (at most 72 x rows pixels, ARGB32) with the
// colours Qt's reader gives for the first image: the screen's background
// where the image does not cover it, transparent pixels transparent.
// Nothing when the pixel data ends or breaks before the corner is complete,
// or when cancelled.
std::optional<QImage> readGifCorner(QIODevice &device, const GifHeader &header, int rows,
                                    const CancelFlag *cancel = nullptr);

} // namespace pelmora
