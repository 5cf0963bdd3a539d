#pragma once

#include "picture/picture_buffer.h"

#include <QString>

namespace pelmora {

enum class PictureLoadStatus {
    Loaded,
    UnknownFormat, // "Not a valid file"
    Unreadable,    // the file exists but cannot be decoded or read
};

struct PictureLoad
{
    PictureLoadStatus status = PictureLoadStatus::Unreadable;
    QString bits;    // 1008 or 2016 characters when loaded
    int height = 0;  // 14 or 28 when loaded

    bool loaded() const { return status == PictureLoadStatus::Loaded; }
};

// Choose Picture's reading of a chosen file: the dispatch by extension,
// the size class by height, the converter or logo-file reader.
PictureLoad loadPictureFile(const QString &path);

// A loaded picture replaces bits and sets its kind by its size
// class; messageText is the tab's to keep or clear. Anything else
// leaves the buffer as it was.
void applyPictureLoad(PictureBuffer &buffer, const PictureLoad &load);

} // namespace pelmora
