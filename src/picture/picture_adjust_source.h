#pragma once

#include "picture/corner_reader.h"
#include "picture/picture_adjust.h"

#include <QSize>
#include <QString>

namespace pelmora {

// The longest side of the thumbnail scaling and dithering work on.
inline constexpr int kThumbnailMaxSide = 1024;
// The most memory a decode for a thumbnail may ask for. Scaling it takes
// about as much again (a copy in the format the scaler works in), so a
// thumbnail stays within twice this above what the program holds anyway.
// Uncompressed BMP files are read row by row and sequential JPEGs decoded
// at 1/2, 1/4 or 1/8 of their size, so only very large ones reach it.
inline constexpr int kThumbnailDecodeLimitMb = 16;
inline constexpr qint64 kThumbnailDecodeLimitBytes = qint64(kThumbnailDecodeLimitMb) * 1024 * 1024;

// The size of the thumbnail of an image of that size: the image's own when
// it fits kThumbnailMaxSide, otherwise scaled down to it, aspect ratio kept.
QSize thumbnailSize(QSize imageSize);

enum class AdjustSourceStatus {
    Read,
    Unreadable, // not a GIF, JPEG, BMP or PNG, or it does not decode
    TooLarge,   // a thumbnail would need more than kThumbnailDecodeLimitBytes
    Cancelled,
};

struct AdjustSourceReading
{
    AdjustSourceStatus status = AdjustSourceStatus::Unreadable;
    AdjustSource source;    // when read
    qint64 neededBytes = 0; // when too large

    bool read() const { return status == AdjustSourceStatus::Read; }
};

// An image file (GIF, JPEG, BMP or PNG, by what it holds) as a source: the
// corner the import reads and a thumbnail of the whole image. Safe to run
// off the UI thread; `cancel` stops it between rows.
AdjustSourceReading readAdjustSource(const QString &path, const CancelFlag *cancel = nullptr);

// Whether scaling and tone read the picture's file again (GIF, JPEG, BMP
// and PNG images) or work on the loaded bits (NOL, NGG and OTB files).
bool adjustsFromImageFile(const QString &path);

// Why an image is too large to scale, with what it would need.
QString adjustSourceTooLargeText(qint64 neededBytes);

} // namespace pelmora
