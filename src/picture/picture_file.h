#pragma once

#include "picture/corner_reader.h"
#include "picture/image_import.h"
#include "picture/picture_buffer.h"

#include <QString>

namespace pelmora {

enum class PictureLoadStatus {
    Loaded,
    UnknownFormat, // "Not a valid file"
    Unreadable,    // the file exists but cannot be decoded or read
    TooLarge,      // decoding it would need more memory than an import may take
    Cancelled,     // stopped before it was read
};

// Why a picture too large to decode is refused, with what it would need.
QString pictureTooLargeText(qint64 neededBytes);

struct PictureLoad
{
    PictureLoadStatus status = PictureLoadStatus::Unreadable;
    QString bits;    // 1008 or 2016 characters when loaded
    int height = 0;  // 14 or 28 when loaded
    qint64 neededBytes = 0; // when too large

    bool loaded() const { return status == PictureLoadStatus::Loaded; }
};

// What an image import means for the picture tab.
PictureLoad pictureLoadOf(const ImageImportResult &image);

// Choose Picture's reading of a chosen file: the dispatch by extension,
// the size class by height, the converter or logo-file reader. Safe to run
// off the UI thread; `cancel` stops it.
PictureLoad loadPictureFile(const QString &path, const CancelFlag *cancel = nullptr);

// Whether reading the chosen file takes long enough that the window must
// not wait for it (an image whose format cannot be cut short). Quick.
bool isSlowPictureLoad(const QString &path);

// A loaded picture replaces bits and sets its kind by its size
// class; messageText is the tab's to keep or clear. Anything else
// leaves the buffer as it was.
void applyPictureLoad(PictureBuffer &buffer, const PictureLoad &load);

} // namespace pelmora
