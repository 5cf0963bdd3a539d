#pragma once

#include <QIcon>
#include <QRectF>
#include <QString>

#include <functional>

class QPainter;

namespace pelmora {

// A square of pixels seen as a grid of kUnits x kUnits units, the way an
// icon is designed at 16 px. Edges are rounded to whole pixels away from the
// centre, so a drawing stays sharp and symmetric at 16, 24, 32 px and at a
// device pixel ratio of 2.
class IconGrid
{
public:
    static constexpr int kUnits = 16;

    // A square of `side` pixels, an even number, at the origin.
    explicit IconGrid(int side);

    // The rectangle from (left, top) to (right, bottom), in units.
    QRectF rect(qreal left, qreal top, qreal right, qreal bottom) const;
    qreal x(qreal units) const;
    qreal y(qreal units) const { return x(units); }

private:
    qreal m_centre;
    qreal m_pixelsPerUnit;
};

// Draws an icon's shapes onto an antialiased painter whose brush is already
// the icon's colour and which has no pen: a drawing fills, it never strokes.
using IconDrawing = std::function<void(QPainter &painter, const IconGrid &grid)>;

// An icon drawn on demand at the size and device pixel ratio asked, in the
// application palette's button text colour (its disabled colour for
// QIcon::Disabled), so it follows the desktop's theme. Nothing is read or
// decoded; each size is drawn once and kept. `name` is the icon's name.
QIcon drawnIcon(const QString &name, IconDrawing draw);

} // namespace pelmora
