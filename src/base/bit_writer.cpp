#include "base/bit_writer.h"

namespace pelmora {

namespace {

constexpr quint64 lowBitsMask(int width)
{
    return (quint64{1} << width) - 1;
}

} // namespace

void BitWriter::appendBits(qint64 value, int width)
{
    Q_ASSERT(width >= 0 && width <= 32);
    // At most 7 pending and 32 new bits: they fit one 64-bit word.
    quint64 bits = (quint64{m_pending} << width) | (static_cast<quint64>(value) & lowBitsMask(width));
    int bitsLeft = m_pendingBits + width;
    while (bitsLeft >= kBitsPerOctet) {
        bitsLeft -= kBitsPerOctet;
        m_octets.append(static_cast<char>((bits >> bitsLeft) & 0xFF));
    }
    bits &= lowBitsMask(bitsLeft);
    m_pending = static_cast<quint32>(bits);
    m_pendingBits = bitsLeft;
}

void BitWriter::appendBytes(QByteArrayView bytes)
{
    if (m_pendingBits == 0) {
        m_octets.append(bytes);
        return;
    }
    for (const char byte : bytes)
        appendOctet(static_cast<quint8>(byte));
}

void BitWriter::padToOctet()
{
    if (m_pendingBits != 0)
        appendBits(0, kBitsPerOctet - m_pendingBits);
}

QByteArray BitWriter::bytes() const
{
    if (m_pendingBits == 0)
        return m_octets;
    QByteArray octets = m_octets;
    octets.append(static_cast<char>(m_pending << (kBitsPerOctet - m_pendingBits)));
    return octets;
}

QString BitWriter::toHex() const
{
    return QString::fromLatin1(bytes().toHex().toUpper());
}

} // namespace pelmora
