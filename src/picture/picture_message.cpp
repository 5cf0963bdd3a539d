/*
 * Builds a picture message as three concatenated SMS parts. The text is normalised to CR LF line
 * breaks. A 14-row picture is padded to 28 rows. Version, optional text item and OTA bitmap item
 * are packed by BitWriter into hex, cut into parts of 256 hex characters, and paired with one
 * random reference. Each part is then sent in its own request, whose header numbers it in the
 * concatenation and addresses the picture-message port.
 */
#include "picture/picture_message.h"

#include "base/bit_writer.h"
#include "base/text_codec.h"
#include "picture/picture_buffer.h"
#include "picture/picture_texts.h"
#include "picture/smart_messaging.h"

#include <QRandomGenerator>

namespace pelmora {

namespace {

// Smart Messaging 3.0.0, picture message: a version
// octet, then items of type octet, 16-bit length and data.
constexpr int kPictureMessageVersion = 0x30;
constexpr int kItemText = 0x00;
constexpr int kItemOtaBitmap = 0x02;
// OTA bitmap header and 72 x 28 pixels: 256 octets.
constexpr int kOtaBitmapItemLength = smartmsg::kOtaBitmapHeaderLength + kLargePictureBits / kBitsPerOctet;

} // namespace

QString pictureMessageText(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            result += QLatin1String("\r\n");
            // A CR directly followed by LF is one break, so the LF is skipped; "a\nb" becomes
            // "a\r\nb", 4 characters against the limit.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            result += c;
        }
    }
    return result;
}

bool pictureMessageTextFits(const QString &text)
{
    return pictureMessageText(text).size() <= kPictureMessageTextLimit;
}

QString pictureMessageCounterText(int characters)
{
    return QString::number(characters) + QString::fromLatin1(picturetext::kTextCounterSuffix);
}

QString centredPictureMessageBits(const QString &pictureBits)
{
    if (pictureBits.size() != kSmallPictureBits)
        return pictureBits;
    // 72 x (28 - 14) / 2 = 504 zero bits, seven white rows for each side.
    const QString whiteRows(kPictureWidth * (kLargePictureHeight - kSmallPictureHeight) / 2, u'0');
    return whiteRows + pictureBits + whiteRows;
}

QString pictureMessageBody(const QString &pictureBits, const QString &text)
{
    using namespace smartmsg;
    BitWriter body;
    body.appendOctet(kPictureMessageVersion);
    if (!text.isEmpty()) {
        const QByteArray bytes = codec::toWindows1252(pictureMessageText(text));
        body.appendOctet(kItemText);
        // The item length is the count of encoded octets, not of characters.
        body.appendWord(bytes.size());
        body.appendBytes(bytes);
    }
    body.appendOctet(kItemOtaBitmap);
    body.appendWord(kOtaBitmapItemLength);
    // The bitmap is always declared 28 rows high, since centredPictureMessageBits pads a 14-row
    // picture to 2016 bits.
    appendOtaBitmapHeader(body, kLargePictureHeight);
    appendPictureBits(body, centredPictureMessageBits(pictureBits));
    // Example: with no text the body is 1 + 3 + 256 = 260 octets, 520 hex characters, split 256,
    // 256 and 8. With 120 one-octet characters it is 383 octets, 766 hex characters, so part 3
    // gets 254.
    return body.toHex();
}

std::array<QString, kPictureMessageParts> splitPictureMessageBody(const QString &body)
{
    // mid past the end yields an empty string, so a short body leaves the later parts empty.
    return {body.mid(0, kPictureMessagePartChars), body.mid(kPictureMessagePartChars, kPictureMessagePartChars),
            body.mid(2 * kPictureMessagePartChars)};
}

int drawReferenceNumber(QRandomGenerator &random)
{
    // bounded(255) gives 0 to 254; adding one gives 1 to 255 and never draws 0.
    return 1 + int(random.bounded(kMaxConcatReference));
}

PictureMessage preparePictureMessage(const QString &pictureBits, const QString &text, QRandomGenerator &random)
{
    PictureMessage message;
    message.parts = splitPictureMessageBody(pictureMessageBody(pictureBits, text));
    // Drawn once, so all three parts share one reference and the receiving phone can join them.
    message.reference = drawReferenceNumber(random);
    return message;
}

PictureMessage preparePictureMessage(const QString &pictureBits, const QString &text)
{
    return preparePictureMessage(pictureBits, text, *QRandomGenerator::global());
}

QString pictureMessageHeaderHex(int reference, int partIndex)
{
    using namespace smartmsg;
    BitWriter userDataHeader;
    // The element counts parts from 1, hence partIndex + 1.
    appendConcatenation(userDataHeader, reference, kPictureMessageParts, partIndex + 1);
    appendPortAddressing(userDataHeader, kPortPictureMessage);
    return headerSegmentHex(userDataHeader.bytes());
}

QString pictureMessageField(const PictureMessage &message, int partIndex)
{
    // at throws std::out_of_range for a partIndex outside 0 to 2.
    return userDataMessageField(pictureMessageHeaderHex(message.reference, partIndex),
                                message.parts.at(std::size_t(partIndex)));
}

ServiceRequest buildPictureMessageRequest(const ServiceConfig &service, SettingsState &settings,
                                          const QString &recipientNumber, const PictureMessage &message,
                                          int picturePartIndex)
{
    return buildSendRequest(service, settings, recipientNumber, pictureMessageField(message, picturePartIndex),
                            SenderRule::DigitsOnly, RecipientRule::DropDoubleZero);
}

} // namespace pelmora
