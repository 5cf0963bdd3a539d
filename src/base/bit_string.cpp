/*
 * Builds and reads text bit strings. A number becomes its 32-character two's-complement form, a
 * field is the low end of that, padding rounds the length up to whole octets, and bitsToHex turns
 * each complete octet back into two hex digits.
 */
#include "base/bit_string.h"

namespace pelmora {

QString toBitString(qint32 value)
{
    const auto bits = static_cast<quint32>(value);
    QString text(32, u'0');
    for (int i = 0; i < 32; ++i) {
        // Character i holds bit 31 - i, so the most significant bit comes first; -1 gives 32 ones.
        if (bits & (1u << (31 - i)))
            text[i] = u'1';
    }
    return text;
}

QString toBitString(const QString &value)
{
    bool ok = false;
    const qint32 number = value.trimmed().toInt(&ok);
    return ok ? toBitString(number) : QString();
}

QString bitField(qint32 value, int width)
{
    return toBitString(value).right(width);
}

QString padToOctet(const QString &bits)
{
    QString padded = bits;
    while (padded.size() % 8 != 0)
        padded.append(u'0');
    return padded;
}

QString bitsToHex(const QString &bits)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    QString hex;
    hex.reserve(bits.size() / 4);
    for (qsizetype k = 8; k <= bits.size(); k += 8) {
        int value = 0;
        for (qsizetype i = k - 8; i < k; ++i)
            value = value * 2 + (bits[i] == u'1' ? 1 : 0);
        hex.append(QLatin1Char(kDigits[value >> 4]));
        hex.append(QLatin1Char(kDigits[value & 0xF]));
    }
    return hex;
}

} // namespace pelmora
