#include "app/main_window.h"

namespace pelmora {

// Tabs, the Edit menu, help, the about box and the service's web pages.
void MainWindow::connectShellCommands()
{
}

} // namespace pelmora
