#include "recipients/recipient_icons.h"

#include "base/drawn_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace pelmora {

namespace {

// Both are drawn on a 16-unit grid (IconGrid); whole units are whole pixels
// at 16 px.

void drawNewRecipient(QPainter &painter, const IconGrid &grid)
{
    QPainterPath person;
    person.addEllipse(grid.rect(3, 2, 9, 8));
    QPainterPath shoulders;
    shoulders.moveTo(grid.x(1), grid.y(15));
    shoulders.lineTo(grid.x(1), grid.y(13));
    // The upper half of an ellipse from the left shoulder to the right one.
    shoulders.arcTo(grid.rect(1, 9, 11, 17), 180, -180);
    shoulders.lineTo(grid.x(11), grid.y(15));
    shoulders.closeSubpath();
    person = person.united(shoulders);

    QPainterPath plus;
    plus.addRect(grid.rect(10, 10, 16, 12));
    plus.addRect(grid.rect(12, 8, 14, 14));
    plus.setFillRule(Qt::WindingFill);
    // A one-unit gap keeps the plus apart from the shoulders it overlaps.
    QPainterPath gap;
    gap.addRect(grid.rect(9, 9, 16, 13));
    gap.addRect(grid.rect(11, 7, 15, 15));
    gap.setFillRule(Qt::WindingFill);

    painter.drawPath(person.subtracted(gap));
    painter.drawPath(plus);
}

void drawDeleteRecipient(QPainter &painter, const IconGrid &grid)
{
    QPainterPath handle;
    handle.addRect(grid.rect(6, 1, 10, 3));
    QPainterPath handleInside;
    handleInside.addRect(grid.rect(7, 2, 9, 3));
    painter.drawPath(handle.subtracted(handleInside));

    painter.drawRect(grid.rect(2, 3, 14, 5)); // the lid

    QPainterPath body;
    const qreal corner = grid.x(1) - grid.x(0);
    body.addRoundedRect(grid.rect(3, 6, 13, 15), corner, corner);
    QPainterPath openings;
    openings.addRect(grid.rect(6, 8, 7, 13));
    openings.addRect(grid.rect(9, 8, 10, 13));
    painter.drawPath(body.subtracted(openings));
}

} // namespace

QIcon newRecipientIcon()
{
    return drawnIcon(QStringLiteral("pelmora-new-recipient"), drawNewRecipient);
}

QIcon deleteRecipientIcon()
{
    return drawnIcon(QStringLiteral("pelmora-delete-recipient"), drawDeleteRecipient);
}

} // namespace pelmora
