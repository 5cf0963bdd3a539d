#pragma once

#include <QIcon>

#include <functional>

namespace pelmora {

// An icon made the first time it is drawn or measured. Icons read from
// files are decoded in every size at once; a button on a tab not yet shown
// need not pay for that before the window's first frame.
QIcon deferredIcon(std::function<QIcon()> make);

} // namespace pelmora
