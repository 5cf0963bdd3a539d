#include "picture/picture_file.h"

#include "picture/image_import.h"
#include "picture/logo_file.h"

namespace pelmora {

PictureLoad loadPictureFile(const QString &path)
{
    PictureLoad load;
    switch (pictureFileTypeOf(path)) {
    case PictureFileType::Unknown:
        load.status = PictureLoadStatus::UnknownFormat;
        return load;
    case PictureFileType::Image:
        if (const std::optional<ImageImport> image = importImage(path)) {
            load.status = PictureLoadStatus::Loaded;
            load.bits = image->bits;
            load.height = image->height;
        }
        return load;
    case PictureFileType::LogoFile: {
        const QString suffix = fileSuffix(path).toUpper();
        const std::optional<QString> bits = suffix == u".NOL" ? readNolFile(path) : readNggFile(path);
        if (bits) {
            load.status = PictureLoadStatus::Loaded;
            load.bits = *bits;
            load.height = kSmallPictureHeight;
        }
        return load;
    }
    }
    return load;
}

void applyPictureLoad(PictureBuffer &buffer, const PictureLoad &load)
{
    if (!load.loaded())
        return;
    buffer.bits = load.bits;
    buffer.kind = pictureKindFor(load.height);
}

} // namespace pelmora
