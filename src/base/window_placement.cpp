/*
 * Centres a window on the free area of its parent's screen, or of the primary screen when it has
 * no parent.
 */
#include "base/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace pelmora {

void centreOnScreen(QWidget *window)
{
    const QWidget *owner = window->parentWidget();
    const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    // Without a screen the window is left where it is.
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    window->move(area.left() + (area.width() - window->width()) / 2,
                 area.top() + (area.height() - window->height()) / 2);
}

} // namespace pelmora
