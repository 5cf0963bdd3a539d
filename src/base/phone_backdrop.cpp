/*
 * Paints a 130 by 220 phone once (body, earpiece, display with bezel and a three by four keypad)
 * and keeps it in QPixmapCache under a fixed key. The display rectangle and colour come from their
 * own functions, so callers can place content over the same area.
 */
#include "base/phone_backdrop.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

namespace pelmora {

namespace {

constexpr QSize kPhoneSize(130, 220);

} // namespace

QRect phoneDisplayRect()
{
    return {16, 40, 98, 84};
}

QColor phoneDisplayColour()
{
    return {123, 157, 130};
}

QPixmap phoneBackdrop()
{
    // Drawn once and shared by the tabs that show it.
    const QString key = QStringLiteral("pelmora-phone-backdrop");
    QPixmap cached;
    // QPixmapCache may drop the pixmap at any time; a miss just draws it again.
    if (QPixmapCache::find(key, &cached))
        return cached;
    QPixmap pixmap(kPhoneSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    QPainterPath body;
    body.addRoundedRect(QRectF(4, 4, kPhoneSize.width() - 8, kPhoneSize.height() - 8), 24, 24);
    p.fillPath(body, QColor(52, 60, 74));
    p.setPen(QPen(QColor(30, 34, 42), 2));
    p.drawPath(body);

    // Earpiece.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 22, 28));
    p.drawRoundedRect(QRectF(45, 20, 40, 6), 3, 3);

    // Display with its bezel.
    const QRect display = phoneDisplayRect();
    p.setBrush(QColor(25, 28, 35));
    p.drawRoundedRect(display.adjusted(-5, -5, 5, 5), 6, 6);
    p.fillRect(display, phoneDisplayColour());

    // Keypad: three columns of four keys.
    p.setBrush(QColor(88, 98, 116));
    // Keys sit 30 px apart across and 18 px apart down, starting at (24, 140).
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 3; ++col)
            p.drawRoundedRect(QRectF(24 + col * 30, 140 + row * 18, 22, 12), 5, 5);
    }
    p.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace pelmora
