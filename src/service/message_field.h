#pragma once

#include <string>
#include <string_view>

namespace pelmora {

// "|" + header + "|" + data: the message field of a Smart Messaging payload,
// both parts in hex. Standard C++ alone, for the command line's ringtone
// encoding, which loads no Qt.
inline std::string userDataField(std::string_view headerHex, std::string_view dataHex)
{
    std::string field;
    field.reserve(headerHex.size() + dataHex.size() + 2);
    field += '|';
    field += headerHex;
    field += '|';
    field += dataHex;
    return field;
}

} // namespace pelmora
