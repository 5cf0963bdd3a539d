#pragma once

#include "picture/picture_buffer.h"

#include <QImage>
#include <QIODevice>
#include <QSize>

#include <atomic>
#include <optional>

namespace pelmora {

// What the readers of the top-left corner of an image share: a picture never
// needs more than the leftmost 72 columns of the top 28 rows, so a reader
// reads those and stops, whatever the size of the image.

// How far a header reader got. A quick look at a file stops at a scan
// limit, so a file with megabytes of metadata before its image is not
// read through on the UI thread.
enum class HeaderStatus {
    Read,
    Invalid,     // not this format, or not one the decoders read
    FarIntoFile, // the image lies beyond the scan limit
};

// Set from another thread to stop a reader between rows.
using CancelFlag = std::atomic_bool;

inline bool isCancelled(const CancelFlag *cancel)
{
    return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

// The corner of an image of that size: at most 72 columns and `rows` rows.
inline QSize cornerSize(QSize imageSize, int rows)
{
    return {std::min(imageSize.width(), kPictureWidth), std::min(imageSize.height(), rows)};
}

// Reads exactly `size` bytes at `offset`; false when the file ends before.
inline bool readAt(QIODevice &device, qint64 offset, char *data, qint64 size)
{
    return offset >= 0 && device.seek(offset) && device.read(data, size) == size;
}

inline quint16 littleEndian16(const uchar *p)
{
    return quint16(p[0] | (p[1] << 8));
}

inline quint32 littleEndian32(const uchar *p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

} // namespace pelmora
