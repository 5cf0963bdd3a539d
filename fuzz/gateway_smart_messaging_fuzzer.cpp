// The gateway's Smart Messaging decoders on any message field and any
// octets: hex and payload splitting, the user data header, ringtones, OTA
// bitmaps, operator logos and picture messages.

#include "fuzz_support.h"

#include "form_fields.h"
#include "smart_messaging.h"

using namespace pelmora::gateway;

namespace {

void checkBitmap(const Bitmap &bitmap)
{
    FUZZ_CHECK(bitmap.width > 0 && bitmap.height > 0);
    // Multiplied as size_t so that a large width times height does not overflow int.
    FUZZ_CHECK(bitmap.pixels.size() == static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height));
    const std::vector<std::string> rows = bitmap.rows();
    FUZZ_CHECK(rows.size() == static_cast<std::size_t>(bitmap.height));
    for (const std::string &row : rows)
        FUZZ_CHECK(row.size() == static_cast<std::size_t>(bitmap.width));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view field(reinterpret_cast<const char *>(data), size);
    const Octets octets(data, data + size);

    // Only canonical hex is taken: whatever octetsFromHex accepts must come back byte for byte
    // from hexFromOctets. So, for example, hex in the other letter case has to be refused.
    if (const std::optional<Octets> fromHex = octetsFromHex(field))
        FUZZ_CHECK(hexFromOctets(*fromHex) == field);
    // Any octets, written as hex and read back, come out unchanged.
    FUZZ_CHECK(octetsFromHex(hexFromOctets(octets)) == octets);

    const Decoded<HexPayload> payload = splitHexPayload(field);
    // Each Decoded holds either a value or an error text, never both and never neither.
    FUZZ_CHECK(payload.value.has_value() == payload.error.empty());
    if (payload.value) {
        FUZZ_CHECK(looksLikeHexPayload(field));
        // The split payload never claims more user data octets than the field has bytes.
        FUZZ_CHECK(userDataOctets(*payload.value) <= size);
        (void)parseHeaderSegment(payload.value->header);
    }

    const Decoded<UserDataHeader> header = parseHeaderSegment(octets);
    FUZZ_CHECK(header.value.has_value() == header.error.empty());
    if (header.value && header.value->concatenation) {
        const Concatenation &c = *header.value->concatenation;
        // A concatenated part numbers from 1 and never beyond the total count of parts.
        FUZZ_CHECK(c.sequence >= 1 && c.sequence <= c.total);
    }

    const Decoded<Ringtone> ringtone = decodeRingtone(octets);
    FUZZ_CHECK(ringtone.value.has_value() == ringtone.error.empty());
    if (ringtone.value) {
        FUZZ_CHECK(isValidUtf8(ringtone.value->title));
        for (const RingtoneNote &note : ringtone.value->notes) {
            // Every note lasts 1 to 32. Only the pause note "p" has no octave.
            FUZZ_CHECK(note.duration >= 1 && note.duration <= 32);
            FUZZ_CHECK(note.octave.has_value() == (note.note != "p"));
            // Each note's own RTTTL text appears within the whole tune's RTTTL string.
            FUZZ_CHECK(ringtone.value->rtttl.find(note.rtttl) != std::string::npos);
        }
    }

    // Takes the raw input pointer and length rather than the Octets copy. Only a decoded bitmap is
    // checked; an error needs no check.
    const Decoded<Bitmap> bitmap = decodeOtaBitmap(data, size);
    if (bitmap.value)
        checkBitmap(*bitmap.value);

    const Decoded<OperatorLogo> logo = decodeOperatorLogo(octets);
    if (logo.value) {
        // The country code is three characters, and the network code two or three.
        FUZZ_CHECK(logo.value->mcc.size() == 3);
        FUZZ_CHECK(logo.value->mnc.size() == 2 || logo.value->mnc.size() == 3);
        checkBitmap(logo.value->bitmap);
    }

    const Decoded<PictureMessage> message = decodePictureMessage(octets);
    if (message.value) {
        FUZZ_CHECK(isValidUtf8(message.value->text));
        checkBitmap(message.value->bitmap);
    }
    return 0;
}
