#include "recipients/phone_book.h"
#include "recipients/recipient_frame.h"
#include "recipients/recipient_icons.h"

#include <QComboBox>
#include <QImage>
#include <QPixmap>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace pelmora;

namespace {

int inkedPixels(const QImage &image)
{
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += image.pixelColor(x, y).alpha() > 0 ? 1 : 0;
    return inked;
}

// The largest difference in opacity between a pixel and its mirror image
// across the vertical centre line.
int mirrorDifference(const QImage &image)
{
    int largest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            largest = std::max(largest, std::abs(image.pixelColor(x, y).alpha() -
                                                 image.pixelColor(image.width() - 1 - x, y).alpha()));
    return largest;
}

struct SizeCase
{
    const char *name;
    int size;
    qreal ratio;
};

class RecipientIconSize : public ::testing::TestWithParam<SizeCase>
{
};

// Both drawings leave ink at every size a button asks for, and the trash can
// stays mirror-symmetric: every edge lands on whole pixels alike on both sides
// (the rasterizer's antialiasing of round corners may differ by a few levels).
TEST_P(RecipientIconSize, DrawsAtEverySizeAndTheTrashCanStaysSymmetric)
{
    const SizeCase &c = GetParam();
    const QSize size(c.size, c.size);
    const QImage add = newRecipientIcon().pixmap(size, c.ratio).toImage();
    const QImage trash = deleteRecipientIcon().pixmap(size, c.ratio).toImage();
    const int pixels = int(c.size * c.ratio);
    EXPECT_GT(inkedPixels(add), pixels * pixels / 8);
    EXPECT_GT(inkedPixels(trash), pixels * pixels / 8);
    EXPECT_NE(add, trash);
    EXPECT_LE(mirrorDifference(trash), 16);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RecipientIconSize,
                         ::testing::Values(SizeCase{"Small16", 16, 1.0}, SizeCase{"Toolbar24", 24, 1.0},
                                           SizeCase{"Large32", 32, 1.0}, SizeCase{"Small16AtRatio2", 16, 2.0}),
                         [](const ::testing::TestParamInfo<SizeCase> &row) { return std::string(row.param.name); });

TEST(RecipientFrameButtons, CarryTheDrawnIconsAndTheBoxNoCompleter)
{
    PhoneBook book;
    book.setStringList({QStringLiteral("Anna | 17145551234")});
    RecipientFrame frame(0, QStringLiteral("Recipient"), book, QStringLiteral("sendMessageButton"),
                         QStringLiteral("Send"));
    EXPECT_FALSE(frame.addButton()->icon().isNull());
    EXPECT_FALSE(frame.deleteButton()->icon().isNull());
    EXPECT_EQ(frame.addButton()->icon().name(), newRecipientIcon().name());
    EXPECT_EQ(frame.deleteButton()->icon().name(), deleteRecipientIcon().name());
    EXPECT_EQ(frame.recipientBox()->completer(), nullptr);
    EXPECT_EQ(frame.recipientBox()->count(), 1);
}

} // namespace
