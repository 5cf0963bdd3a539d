// The gateway's form decoding: fields, percent-decoding and the text of
// octets that arrive in a form.

#include "fuzz_support.h"

#include "form_fields.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace pelmora::gateway;

namespace {

// Every octet as "%XY", in either letter case.
std::string percentEncode(std::string_view bytes, bool lowerCase)
{
    const char *digits = lowerCase ? "0123456789abcdef" : "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        const auto octet = static_cast<unsigned char>(c);
        out += '%';
        out += digits[octet >> 4];
        out += digits[octet & 0xF];
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string key = input.ConsumeRandomLengthString(12);
    const std::string body = input.ConsumeRemainingBytesAsString();

    const FormFields fields = FormFields::parse(body);
    if (!fields.has(key))
        FUZZ_CHECK(fields.value(key).empty());

    // A field spelled out in full is found with its value.
    const std::string value = body.substr(0, 40);
    const FormFields spelled = FormFields::parse(percentEncode(key, false) + '=' + percentEncode(value, true)
                                                 + '&' + body);
    FUZZ_CHECK(spelled.has(key));
    FUZZ_CHECK(spelled.value(key) == value);

    FUZZ_CHECK(percentDecode(percentEncode(body, false)) == body);
    FUZZ_CHECK(percentDecode(body).size() <= body.size());
    FUZZ_CHECK(percentDecode(body, false).size() <= body.size());

    const std::string text = textFromOctets(body);
    FUZZ_CHECK(isValidUtf8(text));
    if (isValidUtf8(body))
        FUZZ_CHECK(text == body);
    FUZZ_CHECK(isValidUtf8(windows1252ToUtf8(body)));
    return 0;
}
