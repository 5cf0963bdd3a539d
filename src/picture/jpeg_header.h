#pragma once

#include "picture/corner_reader.h"

#include <QIODevice>
#include <QSize>

#include <optional>

namespace pelmora {

// A JPEG file's frame header and the first scan header, read marker by
// marker without decoding anything (ITU-T T.81, B.2).
struct JpegFrame
{
    QSize size;
    bool progressive = false;
    // Every component in the first scan: a sequential file decodes row by
    // row. Otherwise the decoder keeps the coefficients of the whole image
    // until the last scan.
    bool firstScanHasAllComponents = true;
    // Bytes of DCT coefficients (64 two-byte values per 8 x 8 block, per
    // component at its sampling) the decoder keeps when it buffers the
    // whole image, plus its row buffers.
    qint64 wholeImageBytes = 0;

    // Decodable from the top down, stopping after the rows needed.
    bool readsInPart() const { return !progressive && firstScanHasAllComponents; }
};

// The frame of a JPEG file; Invalid when the markers up to the first scan
// do not make a frame libjpeg would decode. With a scanLimit, segments are
// skipped only up to that file offset.
HeaderStatus readJpegFrame(QIODevice &device, JpegFrame &frame, qint64 scanLimit = -1);

// The number of scans in the file, counting no further than `limit` + 1:
// each progressive scan is a pass over the whole image.
int countJpegScans(QIODevice &device, int limit);

} // namespace pelmora
