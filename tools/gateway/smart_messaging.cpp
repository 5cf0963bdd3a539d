/*
 * Decodes the hex payloads of the message page: it splits a "|HEADER|DATA" field into octets,
 * parses the user data header for concatenation and ports, and turns data into a Smart Messaging
 * ringtone with its RTTTL text, an OTA bitmap, an operator logo or a picture message. Every
 * decoder returns a Decoded value holding either the result or an error text built by failure, and
 * it stops at the first problem. Only the ringtone is read bit by bit, through BitReader; the
 * others walk whole octets. Latin text is passed through windows1252ToUtf8 before it is stored.
 */
#include "smart_messaging.h"

#include "form_fields.h"

#include <array>

namespace pelmora::gateway {

namespace {

// Upper-case digits, so hexFromOctets produces only text that octetsFromHex accepts again.
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Reads a bit string most significant bit first, refusing to run past the end.
class BitReader
{
public:
    // Keeps a reference, so the octets must outlive the reader; decodeRingtone keeps both in one
    // scope.
    explicit BitReader(const Octets &octets)
        : m_octets(octets)
    {
    }

    // On too few bits it returns nullopt and leaves the position unchanged. Example: octets {0xA5}
    // and read(3) takes the bits 1, 0, 1 and gives 5, with the position now at 3.
    std::optional<int> read(int bits)
    {
        if (bits > static_cast<int>(remaining()))
            return std::nullopt;
        int value = 0;
        for (int i = 0; i < bits; ++i) {
            // position / 8 selects the octet, and 7 - position % 8 counts bits from the top of
            // that octet.
            const std::uint8_t octet = m_octets[m_position / 8];
            value = (value << 1) | ((octet >> (7 - m_position % 8)) & 1);
            ++m_position;
        }
        return value;
    }

    // The filler up to the next octet boundary; its value.
    int skipToOctet()
    {
        // Example: at position 13 the filler is (8 - 5) % 8 = 3 bits, and at 16 it is 0 bits,
        // which reads as 0. The data is always whole octets, so the filler never runs past the
        // end.
        const int filler = static_cast<int>((8 - m_position % 8) % 8);
        return read(filler).value_or(0);
    }

    std::size_t remaining() const { return m_octets.size() * 8 - m_position; }
    std::size_t position() const { return m_position; }

private:
    const Octets &m_octets;
    std::size_t m_position = 0;
};

// Smart Messaging 3.0, ringing tone syntax.
constexpr int kCommandRingingToneProgramming = 0b0100101;
constexpr int kCommandUnicode = 0b0100010;
constexpr int kCommandSound = 0b0011101;
constexpr int kSongTypeBasic = 0b001;
constexpr int kSongTypeTemporary = 0b010;
constexpr int kInstructionPatternHeader = 0b000;
constexpr int kInstructionNote = 0b001;
constexpr int kInstructionScale = 0b010;
constexpr int kInstructionStyle = 0b011;
constexpr int kInstructionTempo = 0b100;
constexpr int kInstructionVolume = 0b101;

// Indexed by the 5-bit tempo field, so the 32 entries cover every possible value. Entry 8 (63) is
// the default when a song has no tempo instruction.
constexpr std::array<int, 32> kTempos = {25,  28,  31,  35,  40,  45,  50,  56,  63,  70,  80,
                                         90,  100, 112, 125, 140, 160, 180, 200, 225, 250, 285,
                                         320, 355, 400, 450, 500, 565, 635, 715, 800, 900};
// Duration codes 0..5 map to 1..32; codes 6 and 7 are rejected as reserved.
constexpr std::array<int, 6> kDurations = {1, 2, 4, 8, 16, 32};
// Note values 0..12; the scale codes 0..3 are the octaves 4..7 of RTTTL.
constexpr std::array<const char *, 13> kNoteNames = {"p", "c", "c#", "d", "d#", "e", "f",
                                                     "f#", "g", "g#", "a", "a#", "b"};
// A note's octave is kFirstOctave plus the current scale code, so the default scale 1 gives octave
// 5.
constexpr int kFirstOctave = 4;
constexpr int kDefaultScale = 1;
// RTTTL defaults written in the header; every note carries its own anyway.
constexpr int kRtttlDefaultDuration = 4;
constexpr int kRtttlDefaultOctave = 5;

// 3GPP TS 23.040, 9.2.3.24: information element identifiers.
constexpr int kIeConcatenated8Bit = 0x00;
constexpr int kIePorts8Bit = 0x04;
constexpr int kIePorts16Bit = 0x05;
constexpr int kIeConcatenated16Bit = 0x08;
// The header segment opens with this octet, followed by its own length.
constexpr std::uint8_t kHeaderSegmentFirstOctet = 0x01;

// First octet of every picture message, checked by decodePictureMessage.
constexpr std::uint8_t kPictureMessageVersion = 0x30; // "0"
constexpr std::uint8_t kItemText = 0x00;
constexpr std::uint8_t kItemOtaBitmap = 0x02;

std::string hexByte(int value)
{
    // Only the low 8 bits are used. Example: 0x1F3 gives "F3".
    std::string text(2, '0');
    text[0] = kHexDigits[(value >> 4) & 0xF];
    text[1] = kHexDigits[value & 0xF];
    return text;
}

// Lower-case digits fail here, which makes octetsFromHex refuse them.
bool isUpperHex(std::string_view text)
{
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

template <typename T>
Decoded<T> failure(std::string error)
{
    return {std::nullopt, std::move(error)};
}

} // namespace

// Example: "0A1F" gives {0x0A, 0x1F}. Odd lengths and any digit outside 0-9 and A-F give nullopt.
std::optional<Octets> octetsFromHex(std::string_view hex)
{
    if (hex.size() % 2 != 0 || !isUpperHex(hex))
        return std::nullopt;
    Octets octets;
    octets.reserve(hex.size() / 2);
    // Valid only for characters already accepted by isUpperHex.
    auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
    for (std::size_t i = 0; i < hex.size(); i += 2)
        octets.push_back(static_cast<std::uint8_t>(digit(hex[i]) * 16 + digit(hex[i + 1])));
    return octets;
}

std::string hexFromOctets(const Octets &octets)
{
    std::string hex;
    hex.reserve(octets.size() * 2);
    for (const std::uint8_t octet : octets)
        hex += hexByte(octet);
    return hex;
}

// Counts the header segment without its leading 01 and length octet, plus the data. Example: an
// 8-octet header segment and 10 data octets give 6 + 10 = 16. A segment of two octets or fewer
// counts as 0.
std::size_t userDataOctets(const HexPayload &payload)
{
    constexpr std::size_t kSegmentPrefix = 2; // 01 and the length
    const std::size_t header = payload.header.size() > kSegmentPrefix ? payload.header.size() - kSegmentPrefix : 0;
    return header + payload.data.size();
}

bool looksLikeHexPayload(std::string_view field)
{
    return field.size() >= 2 && field.front() == '|' && field.find('|', 1) != std::string_view::npos;
}

// Example: "|0102|AB" gives the header {01, 02} and the data {AB}. A third '|', an empty segment
// or bad hex each yield a failure that names the cause.
Decoded<HexPayload> splitHexPayload(std::string_view field)
{
    if (!looksLikeHexPayload(field))
        return failure<HexPayload>("not of the form |HEADER|DATA");
    const std::size_t second = field.find('|', 1);
    const std::string_view header = field.substr(1, second - 1);
    const std::string_view data = field.substr(second + 1);
    if (data.find('|') != std::string_view::npos)
        return failure<HexPayload>("more than two \"|\" separators");
    if (header.empty() || data.empty())
        return failure<HexPayload>("an empty segment");
    std::optional<Octets> headerOctets = octetsFromHex(header);
    if (!headerOctets)
        return failure<HexPayload>("the header segment is not upper-case hex with an even number of digits");
    std::optional<Octets> dataOctets = octetsFromHex(data);
    if (!dataOctets)
        return failure<HexPayload>("the data segment is not upper-case hex with an even number of digits");
    return {HexPayload{std::move(*headerOctets), std::move(*dataOctets)}, {}};
}

// The layout is 01, the count of octets after it, the user data header length, and then elements
// as id, length and value. Example: 01 07 06 08 04 12 34 03 01 passes both length checks (7 = 9 -
// 2 and 6 = 9 - 3) and gives reference 0x1234, part 1 of 3.
Decoded<UserDataHeader> parseHeaderSegment(const Octets &segment)
{
    if (segment.size() < 3)
        return failure<UserDataHeader>("header segment shorter than three octets");
    if (segment[0] != kHeaderSegmentFirstOctet)
        return failure<UserDataHeader>("header segment begins with " + hexByte(segment[0]) + ", not 01");
    if (segment[1] != segment.size() - 2)
        return failure<UserDataHeader>("header segment announces " + std::to_string(segment[1]) + " octets but holds " +
                                       std::to_string(segment.size() - 2));
    if (segment[2] != segment.size() - 3)
        return failure<UserDataHeader>("user data header length " + std::to_string(segment[2]) + " does not match its " +
                                       std::to_string(segment.size() - 3) + " octets");
    UserDataHeader header;
    std::size_t i = 3;
    while (i < segment.size()) {
        // Only the id octet is left, with no length octet after it.
        if (i + 1 >= segment.size())
            return failure<UserDataHeader>("information element without a length");
        const int id = segment[i];
        const std::size_t length = segment[i + 1];
        const std::size_t start = i + 2;
        if (start + length > segment.size())
            return failure<UserDataHeader>("information element " + hexByte(id) + " runs past the header");
        auto octet = [&](std::size_t k) { return static_cast<int>(segment[start + k]); };
        // Unknown ids are skipped by their length. A later element of the same kind overwrites an
        // earlier one.
        if (id == kIeConcatenated8Bit || id == kIeConcatenated16Bit) {
            const std::size_t expected = id == kIeConcatenated8Bit ? 3 : 4;
            if (length != expected)
                return failure<UserDataHeader>("concatenation element of length " + std::to_string(length));
            // The reference takes 1 octet in the 8-bit form and 2 octets, big-endian, in the
            // 16-bit form.
            const std::size_t refOctets = expected - 2;
            Concatenation c;
            c.reference = refOctets == 1 ? octet(0) : octet(0) << 8 | octet(1);
            c.total = octet(refOctets);
            c.sequence = octet(refOctets + 1);
            // A total of zero, a sequence of zero or a sequence past the total is refused, so
            // later joining always sees a 1-based part within range.
            if (c.total == 0 || c.sequence == 0 || c.sequence > c.total)
                return failure<UserDataHeader>("concatenation part " + std::to_string(c.sequence) + " of " +
                                               std::to_string(c.total));
            header.concatenation = c;
        } else if (id == kIePorts16Bit) {
            if (length != 4)
                return failure<UserDataHeader>("16-bit port element of length " + std::to_string(length));
            header.destinationPort = octet(0) << 8 | octet(1);
            header.originatorPort = octet(2) << 8 | octet(3);
        } else if (id == kIePorts8Bit) {
            if (length != 2)
                return failure<UserDataHeader>("8-bit port element of length " + std::to_string(length));
            header.destinationPort = octet(0);
            header.originatorPort = octet(1);
        }
        i = start + length;
    }
    return {header, {}};
}

// The layout is an 8-bit count of command parts, each part a 7-bit command, then the song. The
// programming and unicode commands are padded with zero filler to the next octet, and the sound
// command must come last. The song is a 3-bit type, a title for basic songs, and then its patterns
// of instructions.
Decoded<Ringtone> decodeRingtone(const Octets &data)
{
    BitReader in(data);
    auto truncated = [&in] {
        return failure<Ringtone>("ringtone ends early at bit " + std::to_string(in.position()));
    };
    const std::optional<int> parts = in.read(8);
    if (!parts)
        return truncated();
    if (*parts == 0)
        return failure<Ringtone>("no command parts");
    bool unicode = false;
    bool programming = false;
    bool sound = false;
    Ringtone tone;
    // The loop ends once the sound command is seen, and the check inside it makes that the last
    // part.
    for (int part = 0; part < *parts && !sound; ++part) {
        const std::optional<int> command = in.read(7);
        if (!command)
            return truncated();
        if (*command == kCommandRingingToneProgramming) {
            programming = true;
            if (in.skipToOctet() != 0)
                return failure<Ringtone>("filler after the ringing tone programming command is not zero");
        } else if (*command == kCommandUnicode) {
            unicode = true;
            if (in.skipToOctet() != 0)
                return failure<Ringtone>("filler after the unicode command is not zero");
        } else if (*command == kCommandSound) {
            if (part != *parts - 1)
                return failure<Ringtone>("the sound command is not the last command part");
            sound = true;
        } else {
            return failure<Ringtone>("unknown command part " + hexByte(*command) + " at part " +
                                     std::to_string(part + 1));
        }
    }
    if (!programming)
        return failure<Ringtone>("no ringing tone programming command");
    if (!sound)
        return failure<Ringtone>("no sound command");

    const std::optional<int> songType = in.read(3);
    if (!songType)
        return truncated();
    if (*songType == kSongTypeBasic) {
        // The 4-bit length allows up to 15 characters, each 16 bits when the unicode command was
        // present and 8 bits otherwise.
        const std::optional<int> titleLength = in.read(4);
        if (!titleLength)
            return truncated();
        std::string latin;
        for (int i = 0; i < *titleLength; ++i) {
            const std::optional<int> c = in.read(unicode ? 16 : 8);
            if (!c)
                return truncated();
            if (unicode) {
                // Each 16-bit unit is written as one to three UTF-8 bytes, which is why a lone
                // surrogate cannot be kept. Example: 0x00E9 becomes C3 A9.
                if (*c >= 0xD800 && *c <= 0xDFFF)
                    return failure<Ringtone>("title holds a lone UTF-16 surrogate");
                // Kept as UTF-8 directly.
                const auto code = static_cast<unsigned>(*c);
                if (code < 0x80) {
                    tone.title += static_cast<char>(code);
                } else if (code < 0x800) {
                    tone.title += static_cast<char>(0xC0 | (code >> 6));
                    tone.title += static_cast<char>(0x80 | (code & 0x3F));
                } else {
                    tone.title += static_cast<char>(0xE0 | (code >> 12));
                    tone.title += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                    tone.title += static_cast<char>(0x80 | (code & 0x3F));
                }
            } else {
                latin += static_cast<char>(*c);
            }
        }
        if (!unicode)
            tone.title = windows1252ToUtf8(latin);
    } else if (*songType != kSongTypeTemporary) {
        return failure<Ringtone>("song type " + std::to_string(*songType) + " is not a basic or temporary song");
    }

    const std::optional<int> patterns = in.read(8);
    if (!patterns)
        return truncated();
    if (*patterns == 0)
        return failure<Ringtone>("no song patterns");
    // The scale carries over from one pattern to the next and starts at code 1.
    int scale = kDefaultScale;
    std::optional<int> tempo;
    for (int pattern = 0; pattern < *patterns; ++pattern) {
        // The pattern header is a 3-bit id, a 2-bit pattern id, a 4-bit loop and an 8-bit
        // instruction count. The pattern id and the loop are read only to move past them.
        const std::optional<int> headerId = in.read(3);
        const std::optional<int> patternId = in.read(2);
        const std::optional<int> loop = in.read(4);
        const std::optional<int> instructions = in.read(8);
        if (!headerId || !patternId || !loop || !instructions)
            return truncated();
        if (*headerId != kInstructionPatternHeader)
            return failure<Ringtone>("pattern " + std::to_string(pattern + 1) + " does not begin with a pattern header");
        (void)patternId;
        (void)loop;
        for (int k = 0; k < *instructions; ++k) {
            const std::optional<int> id = in.read(3);
            if (!id)
                return truncated();
            // A note is a 4-bit value, a 3-bit duration code and a 2-bit specifier.
            if (*id == kInstructionNote) {
                const std::optional<int> value = in.read(4);
                const std::optional<int> duration = in.read(3);
                const std::optional<int> specifier = in.read(2);
                if (!value || !duration || !specifier)
                    return truncated();
                if (*value >= static_cast<int>(kNoteNames.size()))
                    return failure<Ringtone>("reserved note value " + std::to_string(*value));
                if (*duration >= static_cast<int>(kDurations.size()))
                    return failure<Ringtone>("reserved duration " + std::to_string(*duration));
                RingtoneNote note;
                note.note = kNoteNames[static_cast<std::size_t>(*value)];
                // A pause (value 0) gets no octave, so its RTTTL form has no digit after the name.
                if (*value != 0)
                    note.octave = kFirstOctave + scale;
                note.duration = kDurations[static_cast<std::size_t>(*duration)];
                // 01 dotted, 10 double dotted, 11 two thirds (no RTTTL form).
                note.dotted = *specifier == 1 || *specifier == 2;
                // Example: value 8 (g), duration code 2 (4), scale 2 and specifier 1 give "4g6.".
                // Specifier 3 adds no dots.
                note.rtttl = std::to_string(note.duration) + note.note +
                             (note.octave ? std::to_string(*note.octave) : std::string()) +
                             std::string(*specifier == 2 ? 2 : note.dotted ? 1 : 0, '.');
                tone.notes.push_back(std::move(note));
            } else if (*id == kInstructionScale) {
                const std::optional<int> value = in.read(2);
                if (!value)
                    return truncated();
                scale = *value;
            } else if (*id == kInstructionTempo) {
                const std::optional<int> value = in.read(5);
                if (!value)
                    return truncated();
                // Only the first tempo instruction sets the tempo; later ones are read and
                // ignored.
                if (!tempo)
                    tempo = kTempos[static_cast<std::size_t>(*value)];
            } else if (*id == kInstructionStyle) {
                if (!in.read(2))
                    return truncated();
            } else if (*id == kInstructionVolume) {
                if (!in.read(4))
                    return truncated();
            } else {
                return failure<Ringtone>("unknown instruction " + std::to_string(*id) + " at instruction " +
                                         std::to_string(k + 1) + " of pattern " + std::to_string(pattern + 1));
            }
        }
    }
    // After the song come zero filler, a 00 command end and no further octets.
    if (in.skipToOctet() != 0)
        return failure<Ringtone>("filler bits after the song are not zero");
    const std::optional<int> end = in.read(8);
    if (!end)
        return failure<Ringtone>("no command end");
    if (*end != 0)
        return failure<Ringtone>("command end is " + hexByte(*end) + ", not 00");
    if (in.remaining() > 0)
        return failure<Ringtone>(std::to_string(in.remaining() / 8) + " octets after the command end");

    // With no tempo instruction the tempo is kTempos[8], which is 63.
    tone.tempo = tempo.value_or(kTempos[8]);
    // Example: the title "Tune" with tempo 63 starts "Tune:d=4,o=5,b=63:", followed by the notes
    // separated by commas.
    tone.rtttl = tone.title + ":d=" + std::to_string(kRtttlDefaultDuration) + ",o=" +
                 std::to_string(kRtttlDefaultOctave) + ",b=" + std::to_string(tone.tempo) + ":";
    for (std::size_t i = 0; i < tone.notes.size(); ++i)
        tone.rtttl += (i > 0 ? "," : "") + tone.notes[i].rtttl;
    return {std::move(tone), {}};
}

// One string per row, from y = 0 upward, with '#' for a set pixel and '.' otherwise.
std::vector<std::string> Bitmap::rows() const
{
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x)
            row += at(x, y) ? '#' : '.';
        rows.push_back(std::move(row));
    }
    return rows;
}

// The four header octets are 00, width, height and 01; the pixels follow packed most significant
// bit first. Example: 72 x 14 is 1008 pixels, so 126 octets, and the size must be exactly 130.
Decoded<Bitmap> decodeOtaBitmap(const std::uint8_t *data, std::size_t size)
{
    if (size < 4)
        return failure<Bitmap>("OTA bitmap shorter than its four header octets");
    if (data[0] != 0x00)
        return failure<Bitmap>("OTA bitmap info field " + hexByte(data[0]) + " is not supported");
    Bitmap bitmap;
    bitmap.width = data[1];
    bitmap.height = data[2];
    if (bitmap.width == 0 || bitmap.height == 0)
        return failure<Bitmap>("OTA bitmap of " + std::to_string(bitmap.width) + " x " + std::to_string(bitmap.height));
    if (data[3] != 0x01)
        return failure<Bitmap>("OTA bitmap with " + std::to_string(data[3]) + " colours, not 1");
    const std::size_t pixels = static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height);
    const std::size_t expected = 4 + (pixels + 7) / 8;
    if (size != expected)
        return failure<Bitmap>("OTA bitmap of " + std::to_string(bitmap.width) + " x " + std::to_string(bitmap.height) +
                               " needs " + std::to_string(expected) + " octets, got " + std::to_string(size));
    bitmap.pixels.resize(pixels);
    for (std::size_t i = 0; i < pixels; ++i)
        bitmap.pixels[i] = (data[4 + i / 8] >> (7 - i % 8)) & 1;
    return {std::move(bitmap), {}};
}

// The first three octets hold the operator code as BCD nibbles, low nibble first. Example: 62 F2
// 10 gives mcc "262"; the mnc digits are 0, 1 and F, so the F ends it as "01". The remaining
// octets must form an OTA bitmap.
Decoded<OperatorLogo> decodeOperatorLogo(const Octets &data)
{
    if (data.size() < 3)
        return failure<OperatorLogo>("operator logo shorter than its operator code");
    auto nibble = [&](std::size_t octet, bool high) { return high ? data[octet] >> 4 : data[octet] & 0xF; };
    const int digits[] = {nibble(0, false), nibble(0, true), nibble(1, false),
                          nibble(2, false), nibble(2, true), nibble(1, true)};
    OperatorLogo logo;
    for (int i = 0; i < 6; ++i) {
        const int d = digits[i];
        // F is accepted only as the sixth digit and marks a two-digit network code.
        if (i == 5 && d == 0xF)
            break; // two-digit network code
        if (d > 9)
            return failure<OperatorLogo>("operator code " + hexFromOctets(Octets(data.begin(), data.begin() + 3)) +
                                         " is not BCD");
        (i < 3 ? logo.mcc : logo.mnc) += static_cast<char>('0' + d);
    }
    Decoded<Bitmap> bitmap = decodeOtaBitmap(data.data() + 3, data.size() - 3);
    if (!bitmap.value)
        return failure<OperatorLogo>(bitmap.error);
    logo.bitmap = std::move(*bitmap.value);
    return {std::move(logo), {}};
}

// After the version octet come items, each a type octet, a 16-bit big-endian length and its
// content. Text items are joined together, exactly one bitmap item is required, and other types
// are skipped.
Decoded<PictureMessage> decodePictureMessage(const Octets &data)
{
    if (data.empty() || data[0] != kPictureMessageVersion)
        return failure<PictureMessage>("picture message does not begin with version 30");
    PictureMessage message;
    std::string latin;
    bool haveBitmap = false;
    std::size_t i = 1;
    while (i < data.size()) {
        if (i + 3 > data.size())
            return failure<PictureMessage>("item header cut short at octet " + std::to_string(i));
        const std::uint8_t type = data[i];
        // Example: length octets 01 00 give 256.
        const std::size_t length = static_cast<std::size_t>(data[i + 1]) << 8 | data[i + 2];
        const std::size_t start = i + 3;
        if (start + length > data.size())
            return failure<PictureMessage>("item " + hexByte(type) + " of " + std::to_string(length) +
                                           " octets runs past the message");
        if (type == kItemText) {
            latin.append(data.begin() + static_cast<std::ptrdiff_t>(start),
                         data.begin() + static_cast<std::ptrdiff_t>(start + length));
        } else if (type == kItemOtaBitmap) {
            if (haveBitmap)
                return failure<PictureMessage>("more than one picture");
            Decoded<Bitmap> bitmap = decodeOtaBitmap(data.data() + start, length);
            if (!bitmap.value)
                return failure<PictureMessage>(bitmap.error);
            message.bitmap = std::move(*bitmap.value);
            haveBitmap = true;
        }
        i = start + length;
    }
    if (!haveBitmap)
        return failure<PictureMessage>("picture message without a picture");
    // Converted only after the loop, so the text items are joined in Latin form before conversion.
    message.text = windows1252ToUtf8(latin);
    return {std::move(message), {}};
}

} // namespace pelmora::gateway
