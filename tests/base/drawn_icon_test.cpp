/*
 * Tests drawnIcon, which builds a named QIcon from a drawing function given a painter and an
 * IconGrid, drawn afresh at each requested size and device pixel ratio in the palette's ButtonText
 * colour, the disabled mode in the disabled ButtonText. The fixture sets known colours before each
 * test and restores the saved palette after it, since the application palette is shared by every
 * test.
 */
#include "base/drawn_icon.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <gtest/gtest.h>

using namespace pelmora;

namespace {

// Two distinct colours so a pixel can be matched to the mode that drew it.
const QColor kButtonText(0x10, 0x20, 0x30);
const QColor kDisabledButtonText(0xa0, 0xb0, 0xc0);

// The left half of the square, exactly: its edge lies on a pixel edge at
// every even size.
QIcon leftHalfIcon()
{
    // The rect spans 8 of the grid's 16 units across, half the icon at any size; e.g. at 24 pixels
    // the edge falls on column 12.
    return drawnIcon(QStringLiteral("left-half"),
                     [](QPainter &painter, const IconGrid &grid) { painter.drawRect(grid.rect(0, 0, 8, 16)); });
}

class DrawnIconTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Kept so TearDown can undo the change; without it later tests would see these colours.
        m_saved = QGuiApplication::palette();
        QPalette palette = m_saved;
        palette.setColor(QPalette::ButtonText, kButtonText);
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, kDisabledButtonText);
        QGuiApplication::setPalette(palette);
    }
    void TearDown() override { QGuiApplication::setPalette(m_saved); }

private:
    QPalette m_saved;
};

struct SizeCase
{
    const char *name;
    int size;
    qreal ratio;
};

class DrawnIconSize : public DrawnIconTest, public ::testing::WithParamInterface<SizeCase>
{
};

// Exactly the pixels asked for, the colour up to the grid's edge and nothing
// beyond it: no blurred column where the edge falls on a pixel edge.
TEST_P(DrawnIconSize, IsDrawnSharplyAtTheSizeAndRatioAsked)
{
    const SizeCase &c = GetParam();
    const QPixmap pixmap = leftHalfIcon().pixmap(QSize(c.size, c.size), c.ratio);
    // Device pixels are the logical size times the ratio: 16 at 2.0 gives 32 by 32.
    const int pixels = int(c.size * c.ratio);
    ASSERT_EQ(pixmap.size(), QSize(pixels, pixels));
    EXPECT_EQ(pixmap.devicePixelRatio(), c.ratio);
    const QImage image = pixmap.toImage();
    // On the top, middle and bottom rows the last coloured column is pixels / 2 - 1 and the next
    // is fully transparent, e.g. columns 15 and 16 at 32 pixels.
    for (int y : {0, pixels / 2, pixels - 1}) {
        EXPECT_EQ(image.pixelColor(0, y), kButtonText);
        EXPECT_EQ(image.pixelColor(pixels / 2 - 1, y), kButtonText);
        EXPECT_EQ(image.pixelColor(pixels / 2, y).alpha(), 0);
        EXPECT_EQ(image.pixelColor(pixels - 1, y).alpha(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, DrawnIconSize,
                         ::testing::Values(SizeCase{"Small16", 16, 1.0}, SizeCase{"Toolbar24", 24, 1.0},
                                           SizeCase{"Large32", 32, 1.0}, SizeCase{"Small16AtRatio2", 16, 2.0}),
                         [](const ::testing::TestParamInfo<SizeCase> &row) { return std::string(row.param.name); });

TEST_F(DrawnIconTest, DisabledUsesThePalettesDisabledButtonText)
{
    const QIcon icon = leftHalfIcon();
    const QImage normal = icon.pixmap(QSize(16, 16), 1.0, QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(QSize(16, 16), 1.0, QIcon::Disabled).toImage();
    EXPECT_EQ(disabled.pixelColor(4, 8), kDisabledButtonText);
    EXPECT_EQ(normal.pixelColor(4, 8), kButtonText);
    EXPECT_NE(normal, disabled);
    // Active mode is expected to give exactly the Normal image.
    EXPECT_EQ(icon.pixmap(QSize(16, 16), 1.0, QIcon::Active).toImage(), normal);
}

TEST_F(DrawnIconTest, FollowsAChangedPalette)
{
    const QIcon icon = leftHalfIcon();
    EXPECT_EQ(icon.pixmap(QSize(16, 16), 1.0).toImage().pixelColor(4, 8), kButtonText);
    QPalette dark = QGuiApplication::palette();
    dark.setColor(QPalette::ButtonText, Qt::white);
    QGuiApplication::setPalette(dark);
    // The same icon object, drawn again after the change, comes out white, so the colour is read
    // when drawing, not when the icon is made.
    EXPECT_EQ(icon.pixmap(QSize(16, 16), 1.0).toImage().pixelColor(4, 8), QColor(Qt::white));
}

// A button paints the icon rather than asking for a pixmap: on a device of
// ratio 2 it is drawn at twice the pixels, not scaled up.
TEST_F(DrawnIconTest, PaintsAtTheDevicesPixelRatio)
{
    QImage canvas(32, 32, QImage::Format_ARGB32_Premultiplied);
    // 32 device pixels at ratio 2 make a 16 by 16 logical canvas, which QRect(0, 0, 16, 16) covers
    // whole.
    canvas.setDevicePixelRatio(2.0);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    leftHalfIcon().paint(&painter, QRect(0, 0, 16, 16));
    painter.end();
    // Columns 15 and 16 are device pixels, so the edge sits at half of the 32.
    EXPECT_EQ(canvas.pixelColor(15, 16), kButtonText);
    EXPECT_EQ(canvas.pixelColor(16, 16).alpha(), 0);
}

TEST_F(DrawnIconTest, IsNeverNullAndGivesTheSizeAsked)
{
    const QIcon icon = leftHalfIcon();
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(icon.name(), QStringLiteral("left-half"));
    // Any size asked for comes back unchanged, a non-square 48 by 32 included.
    EXPECT_EQ(icon.actualSize(QSize(24, 24)), QSize(24, 24));
    EXPECT_EQ(icon.actualSize(QSize(48, 32)), QSize(48, 32));
    // A zero size gives a null pixmap though the icon itself is not null.
    EXPECT_TRUE(icon.pixmap(QSize(0, 0)).isNull());
}

} // namespace
