#pragma once

class QWidget;

namespace pelmora {

// Centres a window on its screen: left = (screen width - width) / 2 and
// top = (screen height - height) / 2, within the screen's free area.
void centreOnScreen(QWidget *window);

} // namespace pelmora
