/*
 * Hands BitPacker's standard-library octets and hex text over as QByteArray and QString.
 */
#include "base/bit_writer.h"

namespace pelmora {

QByteArray BitWriter::bytes() const
{
    const std::string packed = octets();
    return QByteArray(packed.data(), qsizetype(packed.size()));
}

QString BitWriter::toHex() const
{
    return QString::fromStdString(hex());
}

} // namespace pelmora
