/*
 * Reads a file chosen through Choose Picture into a PictureLoad and applies that load to the
 * picture buffer. loadPictureFile dispatches by file type: images go through the importer and
 * pictureLoadOf, and NOL and NGG files through their readers. A TooLarge status carries the byte
 * count that pictureTooLargeText shows. applyPictureLoad is the only step that changes the buffer.
 */
#include "picture/picture_file.h"

#include "picture/image_import.h"
#include "picture/logo_file.h"

namespace pelmora {

QString pictureTooLargeText(qint64 neededBytes)
{
    const qint64 mebibyte = 1024 * 1024;
    return QStringLiteral("This picture is too large to be read: decoding it would need %1 MB of memory, "
                          "more than the %2 MB a picture may take. Save it as a baseline (not progressive) "
                          "JPEG, a BMP or a GIF, or make it smaller.")
        .arg((neededBytes + mebibyte - 1) / mebibyte)
        .arg(kImageAllocationLimitMb);
}

bool isSlowPictureLoad(const QString &path)
{
    return pictureFileTypeOf(path) == PictureFileType::Image && isSlowImageImport(path);
}

PictureLoad pictureLoadOf(const ImageImportResult &image)
{
    PictureLoad load;
    switch (image.status) {
    case ImageImportStatus::Imported:
        load.status = PictureLoadStatus::Loaded;
        load.bits = image.image.bits;
        load.height = image.image.height;
        break;
    case ImageImportStatus::Unreadable:
        load.status = PictureLoadStatus::Unreadable;
        break;
    case ImageImportStatus::TooLarge:
        load.status = PictureLoadStatus::TooLarge;
        load.neededBytes = image.neededBytes;
        break;
    case ImageImportStatus::Cancelled:
        load.status = PictureLoadStatus::Cancelled;
        break;
    }
    return load;
}

PictureLoad loadPictureFile(const QString &path, const CancelFlag *cancel)
{
    PictureLoad load;
    switch (pictureFileTypeOf(path)) {
    case PictureFileType::Unknown:
        load.status = PictureLoadStatus::UnknownFormat;
        return load;
    case PictureFileType::Image:
        return pictureLoadOf(importImageFile(path, cancel));
    case PictureFileType::LogoFile: {
        const QString suffix = fileSuffix(path).toUpper();
        // Any logo file whose suffix is not ".NOL" is read as NGG; a failed read keeps the default
        // Unreadable status.
        const std::optional<QString> bits = suffix == u".NOL" ? readNolFile(path) : readNggFile(path);
        if (bits) {
            load.status = PictureLoadStatus::Loaded;
            load.bits = *bits;
            // Logo files hold 72 x 14 pictures only, so the height is fixed rather than derived.
            load.height = kSmallPictureHeight;
        }
        return load;
    }
    }
    return load;
}

void applyPictureLoad(PictureBuffer &buffer, const PictureLoad &load)
{
    // A failed, refused or cancelled load leaves the buffer untouched, so the previous picture
    // stays.
    if (!load.loaded())
        return;
    buffer.bits = load.bits;
    buffer.kind = pictureKindFor(load.height);
}

} // namespace pelmora
