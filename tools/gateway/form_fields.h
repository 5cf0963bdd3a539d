#pragma once

#include <map>
#include <string>
#include <string_view>

namespace pelmora::gateway {

// The fields of a form body or query string, decoded. The first of repeated
// keys wins; keys are matched exactly.
class FormFields
{
public:
    static FormFields parse(std::string_view encoded);

    bool has(const std::string &key) const { return m_values.count(key) > 0; }
    // The decoded bytes of a field; empty when it is missing.
    std::string value(const std::string &key) const;

private:
    std::map<std::string, std::string> m_values;
};

// Standard form decoding: "%XY" becomes the octet, "+" a blank when asked;
// a "%" without two hex digits stays as it is.
std::string percentDecode(std::string_view encoded, bool plusIsBlank = true);

bool isValidUtf8(std::string_view bytes);

// Windows-1252 octets as UTF-8; the five unassigned octets keep their
// ISO-8859-1 meaning.
std::string windows1252ToUtf8(std::string_view bytes);

// The octets as UTF-8 text: kept when they already are UTF-8, otherwise read
// as Windows-1252.
std::string textFromOctets(std::string_view bytes);

} // namespace pelmora::gateway
