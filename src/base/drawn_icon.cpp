#include "base/drawn_icon.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace pelmora {

IconGrid::IconGrid(int side)
    : m_centre(side / 2)
    , m_pixelsPerUnit(qreal(side) / kUnits)
{
}

qreal IconGrid::x(qreal units) const
{
    // std::round rounds halves away from zero: mirrored edges stay mirrored.
    return m_centre + std::round((units - kUnits / 2.0) * m_pixelsPerUnit);
}

QRectF IconGrid::rect(qreal left, qreal top, qreal right, qreal bottom) const
{
    return QRectF(QPointF(x(left), y(top)), QPointF(x(right), y(bottom)));
}

namespace {

// Enough for every size a window asks for (small, toolbar, large, each at
// two pixel ratios, in two colours); beyond it the oldest is dropped.
constexpr std::size_t kMaxCachedPixmaps = 16;

QColor iconColour(QIcon::Mode mode)
{
    const QPalette palette = QGuiApplication::palette();
    return palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Normal, QPalette::ButtonText);
}

class DrawnIconEngine : public QIconEngine
{
public:
    DrawnIconEngine(QString name, IconDrawing draw)
        : m_name(std::move(name))
        , m_draw(std::make_shared<const IconDrawing>(std::move(draw)))
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        QPixmap drawn = pixmap((QSizeF(rect.size()) * scale).toSize(), mode, state);
        drawn.setDevicePixelRatio(scale);
        painter->drawPixmap(rect.topLeft(), drawn);
    }

    // QIcon asks for the device pixels it needs and sets the pixel ratio of
    // what it gets from their number.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        if (size.isEmpty())
            return QPixmap();
        const QColor colour = iconColour(mode);
        // The colour is part of the key: a changed palette draws anew.
        const auto cached = std::find_if(m_cache.begin(), m_cache.end(),
                                         [&](const Cached &c) { return c.pixels == size && c.colour == colour; });
        if (cached != m_cache.end())
            return cached->pixmap;

        QPixmap drawn = render(size, colour);
        if (m_cache.size() >= kMaxCachedPixmaps)
            m_cache.erase(m_cache.begin());
        m_cache.push_back({size, colour, drawn});
        return drawn;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }

    QString iconName() override { return m_name; }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("pelmora.drawn"); }
    QIconEngine *clone() const override { return new DrawnIconEngine(*this); }

private:
    struct Cached
    {
        QSize pixels;
        QColor colour;
        QPixmap pixmap;
    };

    QPixmap render(const QSize &pixels, const QColor &colour) const
    {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // The largest even square, centred: the grid's centre falls on a
        // pixel edge.
        const int side = std::min(pixels.width(), pixels.height()) & ~1;
        if (side > 0) {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.translate((pixels.width() - side) / 2, (pixels.height() - side) / 2);
            (*m_draw)(painter, IconGrid(side));
        }
        return QPixmap::fromImage(std::move(image));
    }

    QString m_name;
    std::shared_ptr<const IconDrawing> m_draw;
    std::vector<Cached> m_cache;
};

} // namespace

QIcon drawnIcon(const QString &name, IconDrawing draw)
{
    return QIcon(new DrawnIconEngine(name, std::move(draw)));
}

} // namespace pelmora
