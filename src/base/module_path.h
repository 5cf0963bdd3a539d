#pragma once

#include <QLatin1String>
#include <QString>

namespace pelmora {

// Where one of Pelmora's modules (the sound output, the network transfer) is:
// beside the program in a build tree, else in the modules' folder of the
// installation.
QString modulePath(QLatin1String fileName);

} // namespace pelmora
