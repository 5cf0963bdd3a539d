#pragma once

#include <QColor>
#include <QPixmap>
#include <QRect>

namespace pelmora {

// Our own drawing of a phone for the message and ringtone previews: a body
// with a greenish display at displayRect().
QPixmap phoneBackdrop();
QRect phoneDisplayRect();
QColor phoneDisplayColour();

} // namespace pelmora
