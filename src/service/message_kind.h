#pragma once

namespace pelmora {

// What a transmission carries; it decides the status texts and which tab's
// Cancel button belongs to it.
enum class MessageKind {
    Text,
    Balance,
    Ringtone,
    Picture,        // an operator logo or a caller group graphic: one message
    PictureMessage, // three concatenated messages
};

} // namespace pelmora
