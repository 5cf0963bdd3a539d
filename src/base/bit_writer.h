#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

namespace pelmora {

inline constexpr int kBitsPerOctet = 8;

// Packs fields of any width into octets, most significant bit first: the way
// Smart Messaging payloads and user data headers are laid out.
class BitWriter
{
public:
    // The low width bits (0 to 32) of value, its most significant first; a
    // negative value gives its two's-complement bits.
    void appendBits(qint64 value, int width);
    void appendOctet(qint64 value) { appendBits(value, kBitsPerOctet); }
    // Big-endian, as every 16-bit field of these layouts.
    void appendWord(qint64 value) { appendBits(value, 2 * kBitsPerOctet); }
    void appendBytes(QByteArrayView bytes);
    // Zero bits up to the next octet boundary; nothing when already on one.
    void padToOctet();

    qsizetype bitCount() const { return m_octets.size() * kBitsPerOctet + m_pendingBits; }
    // The octets written; an unfinished last octet is filled with zero bits.
    QByteArray bytes() const;
    // bytes() as upper-case hex, two digits an octet.
    QString toHex() const;

private:
    QByteArray m_octets;
    quint32 m_pending = 0; // the bits of the unfinished octet, right-aligned
    int m_pendingBits = 0; // 0 to 7
};

} // namespace pelmora
