#pragma once

#include <QString>

namespace pelmora {

// Brings the top-level window whose title begins with titlePrefix to the
// front by the window manager's standard active-window request (X11, EWMH).
// Where the desktop does not allow it (Wayland, offscreen), nothing happens.
bool raiseWindowByTitlePrefix(const QString &titlePrefix);

} // namespace pelmora
