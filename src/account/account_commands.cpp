#include "app/main_window.h"

namespace pelmora {

// File > Settings, the first-run Timer3 and "New recipient".
void MainWindow::connectAccountCommands()
{
}

} // namespace pelmora
