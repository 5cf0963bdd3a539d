#pragma once

// Decoders of the Smart Messaging payloads (ringtone, operator logo, caller
// group graphic, picture message; Smart Messaging 3.0) and of the user data
// header (3GPP TS 23.040, 9.2.3.24) as they arrive in the message field:
// "|", header segment, "|", data segment, all hex.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora::gateway {

using Octets = std::vector<std::uint8_t>;

// 3GPP TS 23.040, 9.2.3.24.4/.5: application port addressing.
constexpr int kPortRingtone = 0x1581;
constexpr int kPortOperatorLogo = 0x1582;
constexpr int kPortCallerGroupGraphic = 0x1583;
constexpr int kPortPictureMessage = 0x158A;

template <typename T>
struct Decoded
{
    std::optional<T> value;
    std::string error; // why there is no value
};

// Upper-case hex text, two digits an octet; nothing for anything else.
std::optional<Octets> octetsFromHex(std::string_view hex);
std::string hexFromOctets(const Octets &octets);

struct HexPayload
{
    Octets header; // header segment
    Octets data;   // data segment
};

// 3GPP TS 23.040, 9.2.3.16: one short message carries at most 140 octets of
// 8-bit user data, its user data header included.
constexpr std::size_t kMaxUserDataOctets = 140;

// The octets that reach the phone: the user data header (the header segment
// without its first octet and its length octet) and the data.
std::size_t userDataOctets(const HexPayload &payload);

// True when the field begins with "|" and holds a second "|", the
// two-segment form; a text that merely begins with "|" stays a text.
bool looksLikeHexPayload(std::string_view field);
// The two segments; an error when either is not upper-case hex.
Decoded<HexPayload> splitHexPayload(std::string_view field);

struct Concatenation
{
    int reference = 0;
    int total = 0;
    int sequence = 0;
};

struct UserDataHeader
{
    std::optional<int> destinationPort;
    std::optional<int> originatorPort;
    std::optional<Concatenation> concatenation;
};

// The header segment: 0x01, the length of what follows, then the user data
// header (its length octet and its information elements).
Decoded<UserDataHeader> parseHeaderSegment(const Octets &segment);

struct RingtoneNote
{
    std::string note; // "c", "c#", ..., "b", or "p" for a pause
    std::optional<int> octave; // none for a pause
    int duration = 4;          // 1, 2, 4, 8, 16 or 32
    bool dotted = false;
    std::string rtttl; // "8c#6."
};

struct Ringtone
{
    std::string title; // UTF-8
    int tempo = 63;    // beats per minute
    std::vector<RingtoneNote> notes;
    std::string rtttl;
};

// A ringing tone programming command, exactly: trailing octets or filler
// bits that are not zero are errors.
Decoded<Ringtone> decodeRingtone(const Octets &data);

struct Bitmap
{
    int width = 0;
    int height = 0;
    std::vector<bool> pixels; // row by row, true is black

    bool at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    // One string a row, "#" black, "." white.
    std::vector<std::string> rows() const;
};

// An OTA bitmap: info field, width, height, depth 1, then the pixels row by
// row, most significant bit first. It must fill the octets exactly.
Decoded<Bitmap> decodeOtaBitmap(const std::uint8_t *data, std::size_t size);

struct OperatorLogo
{
    std::string mcc;
    std::string mnc;
    Bitmap bitmap;
};

// Operator code in three octets (3GPP TS 24.008, 10.5.1.3: MCC and MNC in
// swapped BCD, the third MNC digit or "F" in the high nibble of octet 2),
// then an OTA bitmap.
Decoded<OperatorLogo> decodeOperatorLogo(const Octets &data);

struct PictureMessage
{
    std::string text; // UTF-8
    Bitmap bitmap;
};

// A multipart message: version "0", then items of type, 16-bit length and
// contents (0x00 ISO-8859-1 text, 0x02 OTA bitmap).
Decoded<PictureMessage> decodePictureMessage(const Octets &data);

} // namespace pelmora::gateway
