#include "picture/logo_message.h"

#include "picture/picture_buffer.h"
#include "picture/smart_messaging.h"

namespace pelmora {

QString operatorCodeField(const QString &operatorCode)
{
    const auto digit = [&operatorCode](int i) {
        return i < operatorCode.size() ? QString(operatorCode.at(i)) : QString();
    };
    const bool threeDigitNetwork = operatorCode.size() >= 6 && operatorCode.at(5).isDigit();
    const QString filler = threeDigitNetwork ? digit(5) : QStringLiteral("F");
    return digit(1) + digit(0) + filler + digit(2) + digit(4) + digit(3);
}

QString logoHeaderHex(LogoKind kind)
{
    using namespace smartmsg;
    const int port = kind == LogoKind::OperatorLogo ? kPortOperatorLogo : kPortGroupGraphic;
    const QString udh = hexOctet(kIeiPort16) + hexOctet(kIeiPort16Length) + hexWord(port) + hexWord(kOriginatorPort);
    const int udhLength = int(udh.size() / 2);
    return hexOctet(kServiceHeaderOctet) + hexOctet(udhLength + 1) + hexOctet(udhLength) + udh;
}

QString logoMessageField(LogoKind kind, const QString &pictureBits, const QString &operatorCode)
{
    QString data;
    if (kind == LogoKind::OperatorLogo)
        data = operatorCodeField(operatorCode);
    data += smartmsg::otaBitmapHeader(kSmallPictureHeight)
        + smartmsg::pictureBitsToHex(pictureBits.left(kSmallPictureBits));
    return userDataMessageField(logoHeaderHex(kind), data);
}

ServiceRequest BuildLogoRequest(const ServiceConfig &service, SettingsState &settings,
                                const QString &recipientNumber, LogoKind kind,
                                const QString &pictureBits, const QString &operatorCode)
{
    return buildSendRequest(service, settings, recipientNumber,
                            logoMessageField(kind, pictureBits, operatorCode),
                            SenderRule::DigitsOnly, RecipientRule::KeepAsIs);
}

} // namespace pelmora
