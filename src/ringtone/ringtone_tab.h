#pragma once

#include "compose/large_paste_text_edit.h"
#include "compose/tab_page.h"
#include "ringtone/ringtone_encoder.h"
#include "ringtone/ringtone_export.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace pelmora {

class MelodyPlayer;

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
    // Open File's reading of a chosen (or dropped) file, with its checks and
    // messages: an OTT file shows as RTTTL text, any other file as text.
    void loadRingtoneFile(const QString &path);
    void sendRingtone();
    // The history's Edit: a sent ringtone's RTTTL back in the box, converted.
    void editRingtone(const QString &rtttl);

    // Plays the converted ringtone, or stops it while it plays.
    void playOrStopRingtone();
    QPushButton *playButton() const { return m_play; }
    MelodyPlayer *player() const { return m_player; }
    // Replaces the sound output (tests); the tab takes ownership.
    void setPlayer(MelodyPlayer *player);

    // The converted ringtone to a file the user chooses (File menu).
    void saveRingtone(RingtoneFileFormat format);

signals:
    // A conversion was made, refused or cleared: whether there is a
    // converted ringtone to play or save may have changed.
    void conversionChanged();

private:
    void refreshPlayButton();
    void stopPlaying();

    QLabel *m_phone;
    QLabel *m_title;
    LargePasteTextEdit *m_text;
    QPushButton *m_play;
    MelodyPlayer *m_player = nullptr;
    RingtoneConversion m_conversion;
    QString m_convertedText; // the RTTTL of the last conversion, for the history
};

inline constexpr auto kRingtonePlaceholder =
    "Paste the RTTTL ringtone code into this area or click \nopen file to get the ringtone \nfrom a file.\n";
inline constexpr auto kSongTitlePlaceholder = "Song title is displayed here";
inline constexpr auto kOpenRingtoneTitle = "Open file:";
// Linux file names are case-sensitive; the brackets also match TONE.TXT and
// tone.Txt, as the "*.TXT" pattern of a Windows dialog does.
// RTTTL text in .rtttl files and Smart Messaging OTT files show as well.
inline constexpr auto kRingtoneFileFilter = "Ringtone file (*.[tT][xX][tT] *.[rR][tT][tT][tT][lL] *.[oO][tT][tT])";

inline constexpr auto kPlayCaption = "Play";
inline constexpr auto kStopCaption = "Stop";
inline constexpr auto kPlayHint = "Plays the converted ringtone as the phone will";
inline constexpr auto kConvertToPlayHint = "Press OK to convert the ringtone first";
inline constexpr auto kPlayFailedText = "The sound output could not be started.";

// The File menu's ringtone saves.
inline constexpr auto kSaveRingtoneWavTitle = "Export ringtone as WAV";
inline constexpr auto kSaveRingtoneOttTitle = "Save ringtone as OTT";
inline constexpr auto kSaveRingtoneRtttlTitle = "Save ringtone as RTTTL";
inline constexpr auto kSaveFailedTitle = "Save";
inline constexpr auto kSaveFailedText = "The file could not be saved:";

} // namespace pelmora
