#pragma once

#include <QImage>
#include <QPoint>
#include <QRgb>
#include <QString>

namespace pelmora {

// The phone image of the picture tab: 155 x 138 pixels, shown in a drawing area of
// 150 x 134; its display holds (70, 70) and room for a 72 x 28 preview.
inline constexpr int kPhoneImageWidth = 155;
inline constexpr int kPhoneImageHeight = 138;
inline constexpr int kPhoneAreaWidth = 150;
inline constexpr int kPhoneAreaHeight = 134;
inline constexpr QPoint kDisplayColourPoint{70, 70};
inline constexpr QRgb kPhoneDisplayColour = 0xFF7B9D82; // red 123, green 157, blue 130

// The phone, drawn once and kept.
const QImage &phoneImage();

// The colour of white preview pixels: the phone's display at (70, 70).
QRgb displayColour(const QImage &phone);

// The picture's place on the phone: centred less 30 pixels across, as the
// window has always placed it, and at the display's top down.
QPoint previewPosition(int phoneAreaWidth = kPhoneAreaWidth, int previewWidth = 72);

// The preview of picture bits: one pixel per bit, black for "1" and the
// display colour for "0"; 72 wide and as many rows as the bits hold.
QImage renderPicturePreview(const QString &pictureBits, QRgb displayColour);

} // namespace pelmora
