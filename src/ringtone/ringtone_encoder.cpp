/*
 * Adapts the Qt-free rtttl:: reader and encoder to QString. Each code lookup and the text check
 * pass a UTF-16 view of the QString to the rtttl:: function of the same name, and refusal messages
 * come back as QStrings. Ringtone files are read up to kMaxRingtoneFileBytes and turned into text
 * or a FileTooLarge refusal. RingtoneConversion keeps the last payload, title and ready flag
 * between calls. convertChecked clears ready and runs the checks, then hands over to convert, the
 * only method that sets hex and title.
 */
#include "ringtone/ringtone_encoder.h"

#include "base/text_codec.h"
#include "base/text_file.h"

namespace pelmora {

int tempoCode(const QString &beatsPerMinute)
{
    return rtttl::tempoCode(codec::utf16View(beatsPerMinute));
}

int durationCode(const QString &duration)
{
    return rtttl::durationCode(codec::utf16View(duration));
}

int noteCode(const QString &noteName)
{
    return rtttl::noteCode(codec::utf16View(noteName));
}

int scaleCode(const QString &octave)
{
    return rtttl::scaleCode(codec::utf16View(octave));
}

RingtoneMessageBox refusalMessage(RingtoneRefusal refusal)
{
    if (refusal == RingtoneRefusal::None)
        return {};
    return {QString::fromStdString(rtttl::refusalText(refusal)), QString::fromStdString(rtttl::refusalTitle(refusal))};
}

namespace {

// Read gives the text with no refusal, and TooLarge gives no text with FileTooLarge. Unreadable
// falls through to a default RingtoneFile: empty text with refusal None, so an unreadable file
// reads as empty and is not refused.
RingtoneFile ringtoneFileFrom(const TextFileContents &contents)
{
    switch (contents.status) {
    case TextFileStatus::Read:
        return {contents.text, RingtoneRefusal::None};
    case TextFileStatus::TooLarge:
        return {QString(), RingtoneRefusal::FileTooLarge};
    case TextFileStatus::Unreadable:
        break;
    }
    return {};
}

} // namespace

RingtoneFile readRingtoneFile(const QString &path)
{
    return ringtoneFileFrom(readTextFileLimited(path, kMaxRingtoneFileBytes));
}

RingtoneFile readRingtoneFile(QIODevice &device)
{
    return ringtoneFileFrom(readTextLimited(device, kMaxRingtoneFileBytes));
}

RingtoneRefusal checkRingtoneText(const QString &text)
{
    return rtttl::checkText(codec::utf16View(text));
}

RingtoneResult RingtoneConversion::convertChecked(const QString &text)
{
    // Ready is cleared before the check, so a refused text leaves nothing sendable even though the
    // old hex and title are still stored.
    m_ready = false;
    RingtoneResult result;
    result.refusal = checkRingtoneText(text);
    if (result.refusal != RingtoneRefusal::None)
        return result;
    return convert(text);
}

RingtoneResult RingtoneConversion::convert(const QString &text)
{
    RingtoneResult result;
    const rtttl::Encoded encoded = rtttl::encode(codec::utf16View(text));
    result.refusal = encoded.refusal;
    // An empty text changes nothing.
    if (encoded.refusal == RingtoneRefusal::NoRingtone)
        return result;
    // The title is stored whenever parsing got that far, even when the payload is then refused as
    // too long, so songTitle can change while ready is false.
    if (encoded.titleRead) {
        m_songTitle = QString::fromStdU16String(encoded.title);
        result.title = m_songTitle;
    }
    // Any refusal other than NoRingtone, here TooLong, empties the stored payload so hex() never
    // returns a stale one.
    if (encoded.refusal != RingtoneRefusal::None) {
        m_hex.clear();
        m_ready = false;
        return result;
    }
    m_hex = QString::fromStdString(encoded.hex);
    m_ready = true;
    result.ok = true;
    result.hex = m_hex;
    return result;
}

} // namespace pelmora
