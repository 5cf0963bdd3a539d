/*
 * Builds the message field that sends an operator logo or a caller group graphic as a smart
 * message. logoMessageField joins a user-data header holding the port for the logo kind with a
 * body made of the OTA bitmap header and the picture bits. An operator logo puts the
 * nibble-swapped operator code in front of that body. buildLogoRequest passes the field to
 * buildSendRequest with this message's sender and recipient rules.
 */
#include "picture/logo_message.h"

#include "base/bit_writer.h"
#include "picture/picture_buffer.h"
#include "picture/smart_messaging.h"

namespace pelmora {

QString operatorCodeField(const QString &operatorCode)
{
    const auto digit = [&operatorCode](int i) {
        return i < operatorCode.size() ? QString(operatorCode.at(i)) : QString();
    };
    // 3GPP TS 24.008, 10.5.1.3: a two-digit network code fills its third digit with F.
    const bool threeDigitNetwork = operatorCode.size() >= 6 && operatorCode.at(5).isDigit();
    const QString filler = threeDigitNetwork ? digit(5) : QStringLiteral("F");
    // Digits swapped in pairs: "24001" gives "42F010" and "310260" gives "130062"; digits past the
    // code's end are empty, so a shorter code gives a shorter field.
    return digit(1) + digit(0) + filler + digit(2) + digit(4) + digit(3);
}

QString logoHeaderHex(LogoKind kind)
{
    using namespace smartmsg;
    BitWriter userDataHeader;
    appendPortAddressing(userDataHeader, kind == LogoKind::OperatorLogo ? kPortOperatorLogo : kPortGroupGraphic);
    return headerSegmentHex(userDataHeader.bytes());
}

QString logoMessageField(LogoKind kind, const QString &pictureBits, const QString &operatorCode)
{
    BitWriter picture;
    smartmsg::appendOtaBitmapHeader(picture, kSmallPictureHeight);
    // left caps the bits at 1008; shorter input is passed on as it is.
    smartmsg::appendPictureBits(picture, QStringView(pictureBits).left(kSmallPictureBits));
    // The operator code is text in its own nibble order, put before the picture as it is.
    const QString operatorPart = kind == LogoKind::OperatorLogo ? operatorCodeField(operatorCode) : QString();
    return userDataMessageField(logoHeaderHex(kind), operatorPart + picture.toHex());
}

ServiceRequest buildLogoRequest(const ServiceConfig &service, SettingsState &settings,
                                const QString &recipientNumber, LogoKind kind,
                                const QString &pictureBits, const QString &operatorCode)
{
    return buildSendRequest(service, settings, recipientNumber,
                            logoMessageField(kind, pictureBits, operatorCode),
                            SenderRule::DigitsOnly, RecipientRule::KeepAsIs);
}

} // namespace pelmora
