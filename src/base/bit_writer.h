#pragma once

#include "base/bit_packer.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

namespace pelmora {

// BitPacker with Qt's byte and text types.
class BitWriter : public BitPacker
{
public:
    void appendBytes(QByteArrayView bytes)
    {
        appendOctets(std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())));
    }
    // The octets written; an unfinished last octet is filled with zero bits.
    QByteArray bytes() const;
    // bytes() as upper-case hex, two digits an octet.
    QString toHex() const;
};

} // namespace pelmora
