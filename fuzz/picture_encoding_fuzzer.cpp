// The picture encoders against the gateway's decoders: an operator logo, a
// caller group graphic and a picture message built from any picture and
// text must arrive as that picture and text, each part within one message.

#include "fuzz_support.h"

#include "base/text_codec.h"
#include "picture/logo_message.h"
#include "picture/picture_buffer.h"
#include "picture/picture_message.h"
#include "smart_messaging.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace pelmora;

namespace {

// Takes whole octets from the input and spells each as eight '0'/'1' characters, highest bit
// first, stopping exactly at count. For count 10, octets 0xA5 then 0xFF give "10100101" and "11",
// so "1010010111", and the last six bits of 0xFF are dropped. Once the input is used up the
// provider yields 0, so the rest of the picture is '0'.
QString bitsFrom(FuzzedDataProvider &input, int count)
{
    QString bits;
    bits.reserve(count);
    while (bits.size() < count) {
        const auto octet = input.ConsumeIntegral<std::uint8_t>();
        for (int i = 7; i >= 0 && bits.size() < count; --i)
            bits += (octet >> i) & 1 ? u'1' : u'0';
    }
    return bits;
}

// Every field the encoders build is a hex string that must split into header and data, with user
// data no larger than one message allows.
gateway::HexPayload payloadOf(const QString &field)
{
    const gateway::Decoded<gateway::HexPayload> payload = gateway::splitHexPayload(field.toStdString());
    FUZZ_CHECK(payload.value.has_value());
    FUZZ_CHECK(gateway::userDataOctets(*payload.value) <= gateway::kMaxUserDataOctets);
    return *payload.value;
}

// The header segment must parse, since callers read its destination port and concatenation from
// it.
gateway::UserDataHeader headerOf(const gateway::HexPayload &payload)
{
    const gateway::Decoded<gateway::UserDataHeader> header = gateway::parseHeaderSegment(payload.header);
    FUZZ_CHECK(header.value.has_value());
    return *header.value;
}

// Compares pixel for pixel, with bits read row by row: pixel (3, 1) is bits[kPictureWidth + 3],
// and '1' means black.
void checkBitmap(const gateway::Bitmap &bitmap, const QString &bits, int height)
{
    FUZZ_CHECK(bitmap.width == kPictureWidth && bitmap.height == height);
    FUZZ_CHECK(bits.size() == qsizetype(kPictureWidth) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < kPictureWidth; ++x)
            FUZZ_CHECK(bitmap.at(x, y) == (bits[qsizetype(y) * kPictureWidth + x] == u'1'));
    }
}

// Both logo kinds are built from the same small picture, so both must come back as exactly those
// bits at the small height.
void checkLogos(const QString &bits, const QString &operatorCode)
{
    const gateway::HexPayload logo = payloadOf(logoMessageField(LogoKind::OperatorLogo, bits, operatorCode));
    FUZZ_CHECK(headerOf(logo).destinationPort == gateway::kPortOperatorLogo);
    const gateway::Decoded<gateway::OperatorLogo> decoded = gateway::decodeOperatorLogo(logo.data);
    FUZZ_CHECK(decoded.value.has_value());
    if (decoded.value) {
        // The code is compared as mcc followed by mnc, so the check holds whichever way the
        // encoder splits five or six digits between the two.
        FUZZ_CHECK(QString::fromStdString(decoded.value->mcc + decoded.value->mnc) == operatorCode);
        checkBitmap(decoded.value->bitmap, bits, kSmallPictureHeight);
    }

    const gateway::HexPayload graphic = payloadOf(logoMessageField(LogoKind::GroupGraphic, bits));
    FUZZ_CHECK(headerOf(graphic).destinationPort == gateway::kPortCallerGroupGraphic);
    // The group graphic's data is decoded directly as an OTA bitmap, with no operator code in
    // front.
    const gateway::Decoded<gateway::Bitmap> bitmap = gateway::decodeOtaBitmap(graphic.data.data(), graphic.data.size());
    FUZZ_CHECK(bitmap.value.has_value());
    if (bitmap.value)
        checkBitmap(*bitmap.value, bits, kSmallPictureHeight);
}

// The body from the picture and text is split into kPictureMessageParts parts, and each part
// becomes its own field.
void checkPictureMessage(const QString &bits, const QString &text, int reference)
{
    PictureMessage message;
    message.parts = splitPictureMessageBody(pictureMessageBody(bits, text));
    message.reference = reference;

    gateway::Octets whole;
    for (int part = 0; part < kPictureMessageParts; ++part) {
        const gateway::HexPayload payload = payloadOf(pictureMessageField(message, part));
        const gateway::UserDataHeader header = headerOf(payload);
        FUZZ_CHECK(header.destinationPort == gateway::kPortPictureMessage);
        FUZZ_CHECK(header.concatenation.has_value());
        if (header.concatenation) {
            FUZZ_CHECK(header.concatenation->reference == reference);
            FUZZ_CHECK(header.concatenation->total == kPictureMessageParts);
            FUZZ_CHECK(header.concatenation->sequence == part + 1);
        }
        // Appending the data in part order rebuilds the one body the gateway decodes; each header
        // numbers its part from 1 and carries the same reference and total.
        whole.insert(whole.end(), payload.data.begin(), payload.data.end());
    }

    const gateway::Decoded<gateway::PictureMessage> decoded = gateway::decodePictureMessage(whole);
    FUZZ_CHECK(decoded.value.has_value());
    if (!decoded.value)
        return;
    const QString sent = pictureMessageText(text);
    FUZZ_CHECK(sent.size() <= kPictureMessageTextLimit);
    // The expected text goes through pictureMessageText and a Windows-1252 round trip, so it is
    // what the code page can carry, not the text as typed.
    FUZZ_CHECK(decoded.value->text == codec::fromWindows1252(codec::toWindows1252(sent)).toStdString());
    // A picture message is always checked at the large height, against centredPictureMessageBits
    // rather than the bits as given.
    checkBitmap(decoded.value->bitmap, centredPictureMessageBits(bits), kLargePictureHeight);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const bool large = input.ConsumeBool();
    // The concatenation reference is kept within 1 to 255.
    const int reference = input.ConsumeIntegralInRange(1, 255);
    QString operatorCode;
    // Operator codes of five or six digits, each 0 to 9.
    const int codeDigits = input.ConsumeBool() ? 6 : 5;
    for (int i = 0; i < codeDigits; ++i)
        operatorCode += QChar(u'0' + input.ConsumeIntegralInRange(0, 9));
    // The longest start of the typed text that fits, its line breaks counted as sent.
    QString text = QString::fromStdString(input.ConsumeRandomLengthString(400)).left(kPictureMessageTextLimit);
    while (!pictureMessageTextFits(text))
        text.chop(1);
    const QString bits = bitsFrom(input, large ? kLargePictureBits : kSmallPictureBits);

    // Logos are only built from small pictures, since checkLogos expects the small height.
    if (!large)
        checkLogos(bits, operatorCode);
    checkPictureMessage(bits, text, reference);
    return 0;
}
