/*
 * Classifies a picture file by its extension and a picture by its number of rows.
 */
#include "picture/picture_buffer.h"

namespace pelmora {

QString fileSuffix(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < 0)
        return {};
    // The result is the dot and at most three characters after it, so "photo.jpeg" gives ".jpe"
    // and is not taken as a JPEG.
    return path.mid(dot, 4);
}

PictureFileType pictureFileTypeOf(const QString &path)
{
    const QString suffix = fileSuffix(path).toUpper();
    if (suffix == u".JPG" || suffix == u".GIF" || suffix == u".BMP")
        return PictureFileType::Image;
    if (suffix == u".NOL" || suffix == u".NGG")
        return PictureFileType::LogoFile;
    return PictureFileType::Unknown;
}

int pictureHeightClass(int imageHeight)
{
    // For example, 20 rows gives 28, while 14 rows, or 0, gives 14.
    return imageHeight > kSmallPictureHeight ? kLargePictureHeight : kSmallPictureHeight;
}

PictureKind pictureKindFor(int pictureHeight)
{
    return pictureHeight > kSmallPictureHeight ? PictureKind::Large : PictureKind::Small;
}

} // namespace pelmora
