#include "picture/smart_messaging.h"

#include "picture/picture_buffer.h"
#include "base/bit_string.h"

namespace pelmora::smartmsg {

QString hexOctet(int value)
{
    return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

QString hexWord(int value)
{
    return QStringLiteral("%1").arg(value & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper();
}

QString otaBitmapHeader(int height)
{
    return hexOctet(kOtaInfoField) + hexOctet(kPictureWidth) + hexOctet(height) + hexOctet(kOtaColours);
}

QString pictureBitsToHex(const QString &bits)
{
    return bitsToHex(bits);
}

} // namespace pelmora::smartmsg
