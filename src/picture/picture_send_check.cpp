/*
 * Checks whether a picture may be sent as the chosen kind, and resolves an operator named on the
 * command line to its index in the list. A refusal carries a reason with a ready title and text.
 * Index 0 of the operator list stands for no operator, so both functions treat only indexes from 1
 * up as a choice.
 */
#include "picture/picture_send_check.h"

#include "picture/picture_buffer.h"
#include "picture/picture_message.h"
#include "picture/picture_texts.h"

namespace pelmora {

std::optional<PictureRefusalMessage> pictureSendRefusal(PictureSendKind kind, int pictureHeight,
                                                        const OperatorList &operators, int operatorIndex,
                                                        const QString &messageText)
{
    // A picture message accepts either height, since its bits are padded to 28 rows; only the text
    // length can refuse it.
    if (kind == PictureSendKind::PictureMessage) {
        if (!pictureMessageTextFits(messageText))
            return PictureRefusalMessage{PictureRefusal::TextTooLong, QString::fromLatin1(picturetext::kTextDialogCaption),
                                         QString::fromLatin1(picturetext::kTextTooLong)};
        return std::nullopt;
    }
    // Height is checked before the operator, so a tall operator logo reports its size first.
    if (pictureHeight > kSmallPictureHeight)
        return PictureRefusalMessage{PictureRefusal::TooLargeForLogo, QString::fromLatin1(picturetext::kLargePictureTitle),
                                     QString::fromLatin1(picturetext::kTooLargeForLogo)};
    if (kind == PictureSendKind::OperatorLogo
        && (operatorIndex <= 0 || operatorIndex >= operators.operatorCodes.size()))
        return PictureRefusalMessage{PictureRefusal::NoOperator, QString::fromLatin1(picturetext::kOperatorTitle),
                                     QString::fromLatin1(picturetext::kOperatorText)};
    return std::nullopt;
}

int operatorIndexFor(const OperatorList &operators, const QString &nameOrCode)
{
    if (const int byName = chosenOperatorIndex(operators, -1, nameOrCode); byName > 0)
        return byName;
    // The search starts at 1, so the entry at index 0 never matches a code; an empty or blank
    // argument is excluded afterwards and gives 0.
    const qsizetype byCode = operators.operatorCodes.indexOf(nameOrCode.trimmed(), 1);
    return byCode > 0 && !nameOrCode.trimmed().isEmpty() ? int(byCode) : 0;
}

} // namespace pelmora
