/*
 * Tests deferredIcon, which wraps a factory in a QIcon that calls the factory only when a pixmap,
 * size list or paint first needs it; copies share the one icon made, so the count stays at one
 * across all three uses.
 */
#include "base/deferred_icon.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

using namespace pelmora;

namespace {

QIcon squareIcon(QColor colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

} // namespace

TEST(DeferredIcon, IsMadeOnceWhenFirstDrawnAndSharedByItsCopies)
{
    int made = 0;
    const QIcon icon = deferredIcon([&made] {
        ++made;
        return squareIcon(Qt::red);
    });
    const QIcon copy = icon;
    EXPECT_FALSE(icon.isNull());
    // Neither making, copying nor asking isNull has called the factory yet.
    EXPECT_EQ(made, 0);

    EXPECT_EQ(copy.pixmap(QSize(16, 16)).toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(16, 16)});
    QImage canvas(16, 16, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    icon.paint(&painter, canvas.rect());
    painter.end();
    EXPECT_EQ(canvas.pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(made, 1);
}

TEST(DeferredIcon, AnEmptyIconIsNullOnceMade)
{
    const QIcon icon = deferredIcon([] { return QIcon(); });
    EXPECT_TRUE(icon.pixmap(QSize(16, 16)).isNull());
    // The pixmap call has already run the factory here; before that, as the first test shows,
    // isNull is false.
    EXPECT_TRUE(icon.isNull());
}
