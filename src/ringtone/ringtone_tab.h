#pragma once

#include "compose/tab_page.h"
#include "ringtone/ringtone_encoder.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace pelmora {

// The "Ringtone" tab: RTTTL text in, a Smart Messaging ringtone out.
class RingtoneTab : public TabPage
{
    Q_OBJECT

public:
    explicit RingtoneTab(const TabContext &context, QWidget *parent = nullptr);

    QPlainTextEdit *ringtoneBox() const { return m_text; }
    // hex, ready and songTitle of the last conversion.
    const RingtoneConversion &conversion() const { return m_conversion; }

    // Enabled exactly when a converted ringtone is ready and nothing is being sent.
    void refreshSendButton() override;

    void convertRingtone();
    void clearRingtone();
    void openRingtoneFile();
    void sendRingtone();

private:
    QLabel *m_phone;
    QLabel *m_title;
    QPlainTextEdit *m_text;
    RingtoneConversion m_conversion;
};

inline constexpr auto kRingtonePlaceholder =
    "Paste the RTTTL ringtone code into this area or click \nopen file to get the ringtone \nfrom a file.\n";
inline constexpr auto kSongTitlePlaceholder = "Song title is displayed here";
inline constexpr auto kOpenRingtoneTitle = "Open file:";
// Linux file names are case-sensitive; the brackets also match TONE.TXT and
// tone.Txt, as the "*.TXT" pattern of a Windows dialog does.
inline constexpr auto kRingtoneFileFilter = "Ringtone file (*.[tT][xX][tT])";

} // namespace pelmora
