#pragma once

#include "picture/operator_list.h"
#include "picture/picture_controls.h"

#include <QString>

#include <optional>

namespace pelmora {

// Why a picture cannot go as the kind asked for.
enum class PictureRefusal {
    TooLargeForLogo, // more than 14 rows as an operator logo or caller group graphic
    NoOperator,      // an operator logo without one of the listed operators
    TextTooLong,     // a picture-message text over 120 characters
};

struct PictureRefusalMessage
{
    PictureRefusal reason;
    QString title;
    QString text;
};

// The picture tab's and pelmora-cli's checks before a picture goes out;
// nothing when it may go. operatorIndex is the chosen operator of the list
// (0: none), read only for an operator logo.
std::optional<PictureRefusalMessage> pictureSendRefusal(PictureSendKind kind, int pictureHeight,
                                                        const OperatorList &operators, int operatorIndex,
                                                        const QString &messageText);

// The operator named on the command line: an operator's name as it could be
// typed into the operator box, else one of the listed codes; 0 when neither.
int operatorIndexFor(const OperatorList &operators, const QString &nameOrCode);

} // namespace pelmora
