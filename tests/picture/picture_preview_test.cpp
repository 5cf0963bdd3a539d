/*
 * Checks the phone image the preview is drawn on and the preview itself. phoneImage supplies the
 * background, displayColour reads its display colour and previewPosition places the picture.
 * renderPicturePreview draws one pixel per bit, black for 1 and the display colour for 0, 72 wide
 * and as tall as the picture's row count.
 */
#include "picture/picture_preview.h"
#include "picture_test_util.h"

#include <QRect>

#include <gtest/gtest.h>

using namespace pelmora;

namespace {

TEST(PicturePreview, ThePhoneDisplayHoldsTheLargestPreview)
{
    const QImage &phone = phoneImage();
    EXPECT_EQ(phone.size(), QSize(155, 138));
    EXPECT_EQ(displayColour(phone), qRgb(123, 157, 130));

    // The picture sits at (150 - 72) / 2 - 30 = 9 across; all 72 x 28 pixels
    // under it are display.
    const QPoint at = previewPosition();
    EXPECT_EQ(at.x(), 9);
    const QRect preview(at, QSize(72, 28));
    EXPECT_TRUE(QRect(0, 0, 150, 134).contains(preview));
    // Every pixel under the 72 x 28 area must be display colour, so even the tallest preview
    // covers no frame pixels.
    for (int y = preview.top(); y <= preview.bottom(); ++y) {
        for (int x = preview.left(); x <= preview.right(); ++x)
            ASSERT_EQ(phone.pixel(x, y), qRgb(123, 157, 130)) << x << "," << y;
    }
}

TEST(PicturePreview, PaintsBlackOnTheDisplayColour)
{
    const QRgb display = qRgb(123, 157, 130);
    const QString bits = test::bitsWhere(14, test::slope);
    const QImage preview = renderPicturePreview(bits, display);
    ASSERT_EQ(preview.size(), QSize(72, 14));
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 72; ++x)
            ASSERT_EQ(preview.pixel(x, y), test::slope(x, y) ? qRgb(0, 0, 0) : display) << x << "," << y;
    }
    // 2016 bits are 72 x 28, so the preview height follows the bit count.
    EXPECT_EQ(renderPicturePreview(QString(2016, u'0'), display).size(), QSize(72, 28));
}

TEST(PicturePreview, TheDisplayColourIsReadFromTheImage)
{
    // A uniform image gives back its fill, so the colour is read from the image passed in.
    QImage other(155, 138, QImage::Format_RGB32);
    other.fill(qRgb(200, 220, 240));
    EXPECT_EQ(displayColour(other), qRgb(200, 220, 240));
}

} // namespace
