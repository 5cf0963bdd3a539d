/*
 * Drives the ringtone tab in a test window: converting a tune enables Play and the save actions,
 * and both act on the last conversion, not on text edited after it. FakePlayer stands in for the
 * sound output, so tests can start, stop and end playing and change availability. The prompter
 * fake answers file dialogs and records message boxes. Parameterised suites save the converted
 * ringtone as OTT, RTTTL and WAV and check the dialog and the written bytes, and round trips save,
 * clear, reopen and convert again to the same payload.
 */
#include "ringtone/melody_player.h"
#include "ringtone/ringtone_tab.h"
#include "support/window_fixture.h"

#include <QAction>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

using namespace pelmora;
using namespace pelmora::test;

namespace {

const QString kOneNote = QStringLiteral("abc:d=4,o=5,b=63:c");
// This is the payload that converting kOneNote gives; the OTT save case below expects the file to
// start with these octets.
const QString kOneNoteHex = QStringLiteral("024A3A4D85898C04000710922800");

// A sound output that keeps what it was asked to play.
class FakePlayer final : public MelodyPlayer
{
public:
    // Left empty, the tab treats the output as able to play, which the tests below rely on.
    QString unavailableReason() const override { return reason; }
    bool isPlaying() const override { return playing; }
    // Records every melody it is asked to play, even when starts is false, and returns starts as
    // both the result and the new playing state.
    bool play(const Melody &melody) override
    {
        played.push_back(melody);
        playing = starts;
        return starts;
    }
    // Emits finished only when something was playing, so a stop on an idle player neither counts
    // nor signals.
    void stop() override
    {
        if (!playing)
            return;
        playing = false;
        ++stops;
        emit finished();
    }
    // The melody played to its end.
    void end()
    {
        playing = false;
        emit finished();
    }

    QString reason;
    bool starts = true;
    bool playing = false;
    int stops = 0;
    // Each melody passed to play, in call order.
    std::vector<Melody> played;
};

class RingtonePlayTest : public WindowTest
{
protected:
    // The settings file is written before open() builds the window with the fake transfer. The
    // tab, its text box and its Play button are then found by object name.
    void SetUp() override
    {
        folder.write(QStringLiteral("pelmora.ini"), "[Service]\r\nHost=sms.example\r\n");
        open(&transfer);
        tab = window->ringtoneTab();
        text = child<QPlainTextEdit>(QStringLiteral("ringtoneEdit"));
        play = child<QPushButton>(QStringLiteral("playRingtoneButton"));
    }

    // The tab is handed the fake through setPlayer; the returned pointer lets a test drive the
    // fake and inspect it.
    FakePlayer *useFakePlayer()
    {
        auto *fake = new FakePlayer;
        tab->setPlayer(fake);
        return fake;
    }

    // Only the Convert click converts, so setting the text alone leaves the previous conversion in
    // place.
    void convert(const QString &tune)
    {
        text->setPlainText(tune);
        QTest::mouseClick(child<QPushButton>(QStringLiteral("convertRingtoneButton")), Qt::LeftButton);
    }

    FakeTransfer transfer;
    RingtoneTab *tab = nullptr;
    QPlainTextEdit *text = nullptr;
    QPushButton *play = nullptr;
};

// Tests run offscreen without a sound output: the button says why it cannot
// play, and nothing is shown in a message box.
TEST_F(RingtonePlayTest, WithoutASoundOutputPlayIsDisabledAndSaysWhy)
{
    if (!QMediaDevices::audioOutputs().isEmpty())
        GTEST_SKIP() << "this machine has a sound output";
    convert(kOneNote);
    ASSERT_TRUE(tab->conversion().isReady());
    EXPECT_EQ(play->text(), QStringLiteral("Play"));
    EXPECT_FALSE(play->isEnabled());
    EXPECT_EQ(play->toolTip(), QString::fromLatin1(kNoSoundOutputText));
    EXPECT_EQ(play->accessibleDescription(), QString::fromLatin1(kNoSoundOutputText));
    // With no output the tab's own player also refuses a direct play, and neither path opens a
    // message box.
    tab->playOrStopRingtone();
    EXPECT_FALSE(tab->player()->isPlaying());
    EXPECT_FALSE(tab->player()->play(*melodyOfPayload(kOneNoteHex).melody));
    EXPECT_TRUE(prompter.messages.isEmpty());
}

TEST_F(RingtonePlayTest, PlaysTheMelodyThatIsSentAndStops)
{
    FakePlayer *player = useFakePlayer();
    EXPECT_FALSE(play->isEnabled()); // nothing converted yet
    convert(QStringLiteral("abc:d=4,o=5,b=125:8c6,8e6,4g.6"));
    ASSERT_TRUE(play->isEnabled());

    // Edited after OK: what plays is still what Send would send.
    text->setPlainText(kOneNote);
    // played holds the converted three-note tune, not kOneNote, which is now in the box.
    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_EQ(player->played.size(), 1u);
    // Read against the tune 8c6, 8e6, 4g.6: C in octave 6 as an eighth, E likewise, and G as a
    // dotted quarter.
    const MelodyNote c6{Pitch::C, 6, 8, DurationSpecifier::None, NoteStyle::Natural};
    const MelodyNote e6{Pitch::E, 6, 8, DurationSpecifier::None, NoteStyle::Natural};
    const MelodyNote g6{Pitch::G, 6, 4, DurationSpecifier::Dotted, NoteStyle::Natural};
    EXPECT_EQ(player->played[0], (Melody{QStringLiteral("abc"), 125, {c6, e6, g6}}));
    EXPECT_EQ(play->text(), QStringLiteral("Stop"));
    EXPECT_EQ(play->accessibleName(), QStringLiteral("Stop"));

    // A second click stops through stop(), counted once. The button returns to Play and stays
    // enabled because the conversion still stands.
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_EQ(player->stops, 1);
    EXPECT_EQ(play->text(), QStringLiteral("Play"));
    EXPECT_TRUE(play->isEnabled());

    // Played to its end, the button is ready to play again.
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_EQ(play->text(), QStringLiteral("Stop"));
    // end() emits finished without a stop. played reaches 2 because only the clicks on Play call
    // play().
    player->end();
    EXPECT_EQ(play->text(), QStringLiteral("Play"));
    EXPECT_EQ(player->played.size(), 2u);
    EXPECT_TRUE(prompter.messages.isEmpty());
}

TEST_F(RingtonePlayTest, ClearOrARefusedConversionStopsThePlaying)
{
    FakePlayer *player = useFakePlayer();
    convert(kOneNote);
    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_TRUE(player->playing);
    // Clear drops the conversion, which stops the sound and disables Play.
    QTest::mouseClick(child<QPushButton>(QStringLiteral("clearRingtoneButton")), Qt::LeftButton);
    EXPECT_FALSE(player->playing);
    EXPECT_FALSE(play->isEnabled());
    EXPECT_EQ(play->text(), QStringLiteral("Play"));

    convert(kOneNote);
    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_TRUE(player->playing);
    // A refused conversion also replaces the ready one, so the old melody stops too.
    convert(QStringLiteral("not a ringtone"));
    EXPECT_FALSE(player->playing);
    EXPECT_FALSE(play->isEnabled());
}

TEST_F(RingtonePlayTest, AnOutputThatDoesNotStartKeepsTheButtonAndShowsNoBox)
{
    FakePlayer *player = useFakePlayer();
    // play() will now return false, as an output that fails to start would.
    player->starts = false;
    convert(kOneNote);
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_EQ(player->played.size(), 1u);
    EXPECT_EQ(play->text(), QStringLiteral("Play"));
    // The failure is shown on the button's tooltip instead of in a message box.
    EXPECT_EQ(play->toolTip(), QString::fromLatin1(kPlayFailedText));
    EXPECT_TRUE(prompter.messages.isEmpty());
}

TEST_F(RingtonePlayTest, AnOutputThatGoesAwayDisablesTheButton)
{
    FakePlayer *player = useFakePlayer();
    convert(kOneNote);
    ASSERT_TRUE(play->isEnabled());
    player->reason = QString::fromLatin1(kNoSoundOutputText);
    // On availabilityChanged the tab rereads unavailableReason. A non-empty reason disables Play
    // and becomes its tooltip.
    emit player->availabilityChanged();
    EXPECT_FALSE(play->isEnabled());
    EXPECT_EQ(play->toolTip(), QString::fromLatin1(kNoSoundOutputText));
}

// One export action: its object name, the dialog title and suffix it must show, and the bytes and
// size it must write.
struct SaveCase
{
    const char *name;
    const char *action;
    const char *title;
    const char *suffix;
    QByteArray expectedStart; // the file's first bytes
    qsizetype expectedSize;
};

// Combines the window fixture with a SaveCase parameter, so each format runs the same steps.
class RingtoneSave : public RingtonePlayTest, public ::testing::WithParamInterface<SaveCase>
{
};

TEST_P(RingtoneSave, WritesTheConvertedRingtoneWhereTheUserChooses)
{
    const SaveCase &c = GetParam();
    auto *action = child<QAction>(QString::fromLatin1(c.action));
    EXPECT_FALSE(action->isEnabled()); // nothing converted yet
    convert(kOneNote);
    ASSERT_TRUE(action->isEnabled());
    // Edited after OK: the save holds what Send would send.
    text->setPlainText(QStringLiteral("other:d=4,o=5,b=63:e"));

    TempFolder elsewhere;
    const QString path = elsewhere.file(QStringLiteral("chosen.") + QLatin1String(c.suffix));
    // The chosen file already holds 5000 bytes, more than any expected size, so the size check
    // shows the old content was replaced whole.
    elsewhere.write(QStringLiteral("chosen.") + QLatin1String(c.suffix), QByteArray(5000, 'x'));
    // The prompter answers the next save dialog with this path.
    prompter.saveFiles = {path};
    action->trigger();
    ASSERT_EQ(prompter.saveDialogs.size(), 1);
    EXPECT_EQ(prompter.saveDialogs[0].title, QLatin1String(c.title));
    // Named after the song, in the remembered folder (the program's at first).
    EXPECT_EQ(prompter.saveDialogs[0].start, folder.file(QStringLiteral("abc.")) + QLatin1String(c.suffix));
    EXPECT_EQ(prompter.saveDialogs[0].defaultSuffix, QLatin1String(c.suffix));
    EXPECT_TRUE(prompter.saveDialogs[0].filter.contains(QStringLiteral("*.") + QLatin1String(c.suffix)));
    const QByteArray written = elsewhere.read(QStringLiteral("chosen.") + QLatin1String(c.suffix));
    EXPECT_EQ(written.size(), c.expectedSize);
    EXPECT_EQ(written.left(c.expectedStart.size()).toHex(' '), c.expectedStart.toHex(' '));
    EXPECT_TRUE(prompter.messages.isEmpty());
    // A save is not an open: the open dialogs' folder stays.
    EXPECT_EQ(window->lastOpenFolder(), QString());

    // Cancelled, nothing is written.
    prompter.saveFiles = {QString()};
    // An empty answer is a cancel. The check looks for the suggested name abc.<suffix> in
    // elsewhere, where nothing may appear.
    action->trigger();
    EXPECT_FALSE(elsewhere.exists(QStringLiteral("abc.") + QLatin1String(c.suffix)));

    // A file that cannot be written is reported.
    prompter.saveFiles = {elsewhere.file(QStringLiteral("missing/chosen.")) + QLatin1String(c.suffix)};
    // The folder missing does not exist, so the write fails and one Critical message titled Save
    // is shown.
    action->trigger();
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].title, QStringLiteral("Save"));
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Critical);

    // Clear leaves nothing to save.
    QTest::mouseClick(child<QPushButton>(QStringLiteral("clearRingtoneButton")), Qt::LeftButton);
    EXPECT_FALSE(action->isEnabled());
}

// The four bytes of v, lowest first, as WAV header fields store them.
QByteArray le32(quint32 v)
{
    return QByteArray(1, char(v & 0xFF)) + char((v >> 8) & 0xFF) + char((v >> 16) & 0xFF) + char(v >> 24);
}

// One quarter note at 63 bpm lasts 60 / 63 s, 7619 samples at 8 kHz.
const QByteArray kOneNoteWavHeader = "RIFF" + le32(36 + 7619 * 2) + "WAVEfmt " + le32(16)
    + QByteArray("\x01\x00\x01\x00", 4) + le32(8000) + le32(16000) + QByteArray("\x02\x00\x10\x00", 4) + "data"
    + le32(7619 * 2);

INSTANTIATE_TEST_SUITE_P(Formats, RingtoneSave, ::testing::Values(
    SaveCase{"ott", "saveRingtoneOttAction", "Save ringtone as OTT", "ott", QByteArray::fromHex(kOneNoteHex.toLatin1()), 14},
    SaveCase{"rtttl", "saveRingtoneRtttlAction", "Save ringtone as RTTTL", "txt", "abc:d=4,o=5,b=63:c\r\n", 20},
    // The header, then the first sample of the note at its rising edge.
    SaveCase{"wav", "exportRingtoneWavAction", "Export ringtone as WAV", "wav", kOneNoteWavHeader + QByteArray("\x00\x20", 2),
             44 + 7619 * 2}),
    [](const ::testing::TestParamInfo<SaveCase> &row) { return std::string(row.param.name); });

TEST_F(RingtonePlayTest, TheSuggestedNameLeavesOutWhatNoFileNameHolds)
{
    // The slash is replaced by an underscore in the suggested name. The dialog is cancelled, so
    // nothing is written.
    convert(QStringLiteral("a/b:d=4,o=5,b=63:c"));
    prompter.saveFiles = {QString()};
    child<QAction>(QStringLiteral("saveRingtoneOttAction"))->trigger();
    ASSERT_EQ(prompter.saveDialogs.size(), 1);
    EXPECT_EQ(prompter.saveDialogs[0].start, folder.file(QStringLiteral("a_b.ott")));
}

// Open File takes OTT files of other tools: the box shows the melody as
// RTTTL text, and OK converts it to the same octets.
TEST_F(RingtonePlayTest, OpenFileShowsAnOttFileAsRtttlText)
{
    TempFolder elsewhere;
    // The suffix is mixed case, and these are the three-note payload's octets, so the box shows
    // that tune's RTTTL text.
    elsewhere.write(QStringLiteral("Tune.OTT"), QByteArray::fromHex("024A3A4D85898C04000B1CA22C2AC30900"));
    prompter.files = {elsewhere.file(QStringLiteral("Tune.OTT"))};
    QTest::mouseClick(child<QPushButton>(QStringLiteral("openRingtoneButton")), Qt::LeftButton);
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_EQ(text->toPlainText(), QStringLiteral("abc:d=8,o=6,b=125:c,e,4g."));
    // Unlike a save, an open remembers the folder the file came from.
    EXPECT_EQ(window->lastOpenFolder(), elsewhere.path());
    // Opening does not convert.
    EXPECT_FALSE(tab->conversion().isReady());
    QTest::mouseClick(child<QPushButton>(QStringLiteral("convertRingtoneButton")), Qt::LeftButton);
    EXPECT_EQ(tab->conversion().hex(), QStringLiteral("024A3A4D85898C04000B1CA22C2AC30900"));
}

TEST_F(RingtonePlayTest, AMalformedOttFileIsReportedAndTheBoxKeepsItsText)
{
    TempFolder elsewhere;
    // Only six octets, too short to be read as a ringtone.
    elsewhere.write(QStringLiteral("cut.ott"), QByteArray::fromHex("024A3A4D8589"));
    text->setPlainText(kOneNote);
    prompter.files = {elsewhere.file(QStringLiteral("cut.ott"))};
    QTest::mouseClick(child<QPushButton>(QStringLiteral("openRingtoneButton")), Qt::LeftButton);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].title, QStringLiteral("Ringtone?"));
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Critical);
    // What the file lacks follows the first line.
    EXPECT_TRUE(prompter.messages[0].text.startsWith(QStringLiteral("This OTT ringtone could not be read.\r\n")));
    // The first line alone is 38 characters with its CR LF, so a length over 40 shows that some
    // reason follows it.
    EXPECT_GT(prompter.messages[0].text.size(), 40);
    // The refused file leaves the earlier text in the box.
    EXPECT_EQ(text->toPlainText(), kOneNote);
}

class RingtoneRoundTrip : public RingtonePlayTest, public ::testing::WithParamInterface<const char *>
{
};

// Saved from the File menu, opened again with Open File and converted: the
// same payload.
TEST_P(RingtoneRoundTrip, ReopensToTheSamePayload)
{
    // Pauses, a sharp, dots and octaves 4 to 7 all have to survive the trip to the file and back.
    convert(QStringLiteral("Round:d=4,o=5,b=180:8c6,8p,8d#6,4g.6,16a#7,2p,32b4"));
    const QString hex = tab->conversion().hex();
    ASSERT_FALSE(hex.isEmpty());
    TempFolder elsewhere;
    const QString path = elsewhere.file(QStringLiteral("round.") + QLatin1String(GetParam()));
    prompter.saveFiles = {path};
    // "ott" picks the OTT save action, and "txt" picks the RTTTL one, which writes that suffix.
    child<QAction>(QString::fromLatin1(QByteArray(GetParam()) == "ott" ? "saveRingtoneOttAction" : "saveRingtoneRtttlAction"))
        ->trigger();
    // Clear drops the conversion before the file is opened again.
    QTest::mouseClick(child<QPushButton>(QStringLiteral("clearRingtoneButton")), Qt::LeftButton);

    prompter.files = {path};
    QTest::mouseClick(child<QPushButton>(QStringLiteral("openRingtoneButton")), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(QStringLiteral("convertRingtoneButton")), Qt::LeftButton);
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_EQ(tab->conversion().hex(), hex);
}

// The parameter is the file suffix that is saved and reopened.
INSTANTIATE_TEST_SUITE_P(Formats, RingtoneRoundTrip, ::testing::Values("ott", "txt"));

} // namespace
