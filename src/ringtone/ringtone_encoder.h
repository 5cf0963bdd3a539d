#pragma once

#include "ringtone/ringtone_rules.h"

#include <QString>

class QIODevice;

namespace pelmora {

// The code tables of rtttl:: (ringtone_rules.h) over Qt's strings.
int tempoCode(const QString &beatsPerMinute);
int durationCode(const QString &duration);
int noteCode(const QString &noteName);
int scaleCode(const QString &octave);

struct RingtoneMessageBox
{
    QString text;
    QString title;
};

// The message box of a refusal; empty for RingtoneRefusal::None.
RingtoneMessageBox refusalMessage(RingtoneRefusal refusal);

// The "OK" button's checks, made before converting.
RingtoneRefusal checkRingtoneText(const QString &text);

struct RingtoneFile
{
    QString text;
    // None, or FileTooLarge. A file that cannot be read gives an empty text.
    RingtoneRefusal refusal = RingtoneRefusal::None;
};

// The text of a ringtone file, read as the ringtone tab and the command
// line read one (UTF-8, or Windows-1252 when not valid UTF-8).
RingtoneFile readRingtoneFile(const QString &path);
RingtoneFile readRingtoneFile(QIODevice &device);

struct RingtoneResult
{
    bool ok = false;
    QString hex;
    QString title;
    RingtoneRefusal refusal = RingtoneRefusal::None;
};

// Converts RTTTL text into a Smart Messaging ringing-tone programming command
// and keeps the result for the send. The tab owns one of these.
class RingtoneConversion
{
public:
    // The "OK" button: clears ready, checks the text, then converts it.
    RingtoneResult convertChecked(const QString &text);

    // The conversion itself. An empty text is refused and changes nothing;
    // a text over kMaxRingtoneTextLength or a payload over the limit empties
    // hex and clears ready. Encoding stops once past the limit.
    RingtoneResult convert(const QString &text);

    // The payload of the last successful conversion.
    QString hex() const { return m_hex; }
    // A converted ringtone is waiting to be sent.
    bool isReady() const { return m_ready; }
    QString songTitle() const { return m_songTitle; }
    // The text changed since the conversion: nothing may be sent until the next one.
    void invalidate() { m_ready = false; }

private:
    QString m_hex;
    bool m_ready = false;
    QString m_songTitle;
};

} // namespace pelmora
