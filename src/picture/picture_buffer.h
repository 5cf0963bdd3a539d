#pragma once

#include <QString>

namespace pelmora {

// Every picture is 72 pixels wide; a small one 14 rows high, a large one 28.
inline constexpr int kPictureWidth = 72;
inline constexpr int kSmallPictureHeight = 14;
inline constexpr int kLargePictureHeight = 28;
inline constexpr int kSmallPictureBits = kPictureWidth * kSmallPictureHeight; // 1008
inline constexpr int kLargePictureBits = kPictureWidth * kLargePictureHeight; // 2016

enum class PictureKind {
    None,
    Small, // 72 x 14: logo, group graphic or picture message
    Large, // 72 x 28: picture message only
};

// The picture tab's buffer, owned by the main window; nothing of it is saved.
struct PictureBuffer
{
    QString bits;        // "1" black, "0" white; rows of 72 from the top
    PictureKind kind = PictureKind::None;
    QString messageText; // at most 120 characters

    bool isEmpty() const { return bits.isEmpty(); }
    int height() const { return int(bits.size() / kPictureWidth); }
};

// The extension of a path: the last "." and at most three characters after
// it, letter case kept; empty when the path holds no ".".
QString fileSuffix(const QString &path);

enum class PictureFileType {
    Image,    // .GIF, .JPG, .BMP
    LogoFile, // .NOL, .NGG
    Unknown,
};

// The dispatch of Choose Picture: fileSuffix compared in upper case.
PictureFileType pictureFileTypeOf(const QString &path);

// The size class decided by the height alone: 14 for at most 14 rows, else 28.
int pictureHeightClass(int imageHeight);

// The kind of a picture of that many rows.
PictureKind pictureKindFor(int pictureHeight);

} // namespace pelmora
