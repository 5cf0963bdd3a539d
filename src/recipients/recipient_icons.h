#pragma once

#include <QIcon>

namespace pelmora {

// "New recipient": a person with a plus sign.
QIcon newRecipientIcon();

// "Delete recipient": a trash can.
QIcon deleteRecipientIcon();

} // namespace pelmora
