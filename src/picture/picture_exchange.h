#pragma once

#include "picture/corner_reader.h"
#include "picture/picture_file.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace pelmora {

// Pictures traded with other tools: OTB bitmaps and PNG images open in the
// picture tab besides the five formats of Choose Picture, and a loaded
// picture is saved as OTB, NOL, NGG or PNG.

// The open dialog's patterns of the two, after the five of Choose Picture.
inline constexpr auto kTradedPicturePatterns = "*.OTB;*.PNG";

enum class TradedPictureType { Otb, Png };

// OTB or PNG by the file name's extension (fileSuffix of the name, compared
// in upper case as Choose Picture compares); nothing for any other.
std::optional<TradedPictureType> tradedPictureTypeOf(const QString &path);

// Whether the picture tab opens the path: one of the five formats, OTB or PNG.
bool opensAsPicture(const QString &path);

struct PictureOpening
{
    PictureLoad load;
    QString reason; // why a traded file was refused, when the file says why
};

// Choose Picture's reading of a file, OTB and PNG included. Safe to run
// off the UI thread; `cancel` stops it.
PictureOpening loadAnyPictureFile(const QString &path, const CancelFlag *cancel = nullptr);

// Whether the window must not wait for reading the file.
bool isSlowAnyPictureLoad(const QString &path);

// A PNG image read as a GIF is: its top-left 72 columns of 14 or 28 rows by
// its height, transparent pixels white. Qt's PNG reader decodes the whole
// image, so one whose decode would pass kImageAllocationLimitBytes is
// refused from its header. A file that is no PNG is read as the GIF, JPEG
// or BMP its first bytes say it is.
PictureLoad loadPngPicture(const QString &path, const CancelFlag *cancel = nullptr);

enum class PictureFileFormat { Otb, Nol, Ngg, Png };

// The file name extension of a format, without the dot.
QString pictureFileSuffix(PictureFileFormat format);

enum class PictureSaveRefusal {
    None,
    NoPicture,       // nothing loaded
    TooTallForLogo,  // NOL and NGG hold 72 x 14 pictures only
    NoOperator,      // a NOL file names the operator's network
    BadOperatorCode, // not three digits of country and two or three of network
};

struct PictureFileBytes
{
    QByteArray bytes; // the whole file; empty when refused
    PictureSaveRefusal refusal = PictureSaveRefusal::None;

    bool ok() const { return refusal == PictureSaveRefusal::None; }
};

// The file of picture bits (72 x 14 or 72 x 28, "1" black) in that format;
// operatorCode ("24001") is read for NOL only.
PictureFileBytes pictureFileBytes(const QString &bits, PictureFileFormat format, const QString &operatorCode = {});

// A 1-bit PNG of picture bits, black on white; empty for bits of any other length.
QByteArray pngFileBytes(const QString &bits);

struct PictureSaveMessage
{
    QString title;
    QString text;
};

// The message box of a refusal; empty for PictureSaveRefusal::None.
PictureSaveMessage pictureSaveRefusalMessage(PictureSaveRefusal refusal, const QString &operatorCode = {});

// The File menu's picture saves.
namespace picturetext {
inline constexpr auto kSaveOtbTitle = "Save picture as OTB";
inline constexpr auto kSaveNolTitle = "Save picture as NOL";
inline constexpr auto kSaveNggTitle = "Save picture as NGG";
inline constexpr auto kSavePngTitle = "Save picture as PNG";
inline constexpr auto kSaveFailedTitle = "Save";
inline constexpr auto kSaveFailedText = "The file could not be saved:";
} // namespace picturetext

} // namespace pelmora
