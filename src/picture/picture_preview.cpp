#include "picture/picture_preview.h"

#include "picture/picture_buffer.h"

#include <QPainter>
#include <QPainterPath>

namespace pelmora {

namespace {

constexpr int kPreviewTop = 42;
// The display: left of the keys, around the preview with a small margin.
constexpr QRect kDisplayRect(5, 38, 82, 38);

QImage drawPhone()
{
    QImage phone(kPhoneImageWidth, kPhoneImageHeight, QImage::Format_RGB888);
    phone.fill(QColor(240, 240, 240));
    QPainter p(&phone);
    p.setRenderHint(QPainter::Antialiasing, true);

    // Body and bezel.
    QPainterPath body;
    body.addRoundedRect(QRectF(1, 1, 148, 131), 14, 14);
    p.fillPath(body, QColor(46, 58, 84));
    QPainterPath bezel;
    bezel.addRoundedRect(QRectF(2, 30, 88, 54), 6, 6);
    p.fillPath(bezel, QColor(24, 28, 36));

    // Earpiece and brand strip above the display.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 22, 28));
    p.drawRoundedRect(QRectF(30, 10, 32, 5), 2, 2);
    p.setBrush(QColor(170, 178, 196));
    p.drawRoundedRect(QRectF(36, 20, 20, 4), 2, 2);

    // Keypad on the right, navigation key under it.
    p.setBrush(QColor(196, 204, 220));
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column)
            p.drawRoundedRect(QRectF(97 + column * 17, 14 + row * 17, 13, 11), 4, 4);
    }
    p.setBrush(QColor(120, 136, 168));
    p.drawEllipse(QRectF(104, 90, 36, 24));

    // Antialiasing off so the display is one clean colour to its edges.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(kDisplayRect, QColor::fromRgb(kPhoneDisplayColour));
    p.end();
    return phone;
}

} // namespace

const QImage &phoneImage()
{
    static const QImage phone = drawPhone();
    return phone;
}

QRgb displayColour(const QImage &phone)
{
    if (!phone.valid(kDisplayColourPoint))
        return qRgb(255, 255, 255);
    return phone.pixel(kDisplayColourPoint);
}

QPoint previewPosition(int phoneAreaWidth, int previewWidth)
{
    return {(phoneAreaWidth - previewWidth) / 2 - 30, kPreviewTop};
}

QImage renderPicturePreview(const QString &pictureBits, QRgb displayColour)
{
    const int rows = int(pictureBits.size() / kPictureWidth);
    QImage preview(kPictureWidth, rows, QImage::Format_RGB32);
    for (int y = 0; y < rows; ++y) {
        auto *line = reinterpret_cast<QRgb *>(preview.scanLine(y));
        for (int x = 0; x < kPictureWidth; ++x)
            line[x] = pictureBits[y * kPictureWidth + x] == u'1' ? qRgb(0, 0, 0) : displayColour;
    }
    return preview;
}

} // namespace pelmora
