#include "ringtone/ringtone_tab.h"

#include "base/settings_state.h"
#include "base/prompter.h"
#include "base/result_label.h"
#include "base/text_file.h"
#include "recipients/recipient_frame.h"
#include "ringtone/melody_player.h"
#include "ringtone/ringtone_request.h"
#include "service/request_builder.h"
#include "compose/batch_sender.h"
#include "service/transmission.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace pelmora {

RingtoneTab::RingtoneTab(const TabContext &context, QWidget *parent)
    : TabPage(context, int(TabIndex::Ringtone), parent)
    , m_phone(new QLabel(this))
    , m_title(new QLabel(m_phone))
    , m_text(new LargePasteTextEdit(this))
{
    setObjectName(QStringLiteral("tabRingtone"));

    m_phone->setObjectName(QStringLiteral("ringtonePhone"));
    m_phone->setAccessibleName(tr("Ringtone preview"));
    m_title->setObjectName(QStringLiteral("songTitleLabel"));
    setUpPhonePreview(m_phone, m_title, Qt::AlignCenter);
    // A song title is whatever the user pasted; it must never be read as markup.
    m_title->setText(QString::fromLatin1(kSongTitlePlaceholder));
    setUpResultLabel(m_title, tr("Song title"));

    m_text->setObjectName(QStringLiteral("ringtoneEdit"));
    m_text->setAccessibleName(tr("Ringtone"));
    m_text->setTabChangesFocus(true);
    m_text->setPlainText(QString::fromLatin1(kRingtonePlaceholder));

    const auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(caption);
        return b;
    };
    QPushButton *ok = button("convertRingtoneButton", tr("OK"));
    QPushButton *clear = button("clearRingtoneButton", tr("CLEAR"));
    QPushButton *open = button("openRingtoneButton", tr("Open File"));
    QPushButton *library = button("ringtoneLibraryButton", tr("Ringtone Library"));
    m_play = button("playRingtoneButton", QString::fromLatin1(kPlayCaption));

    // The phone on the left, everything the user works with on the right.
    auto *layout = new QHBoxLayout(this);
    auto *phoneColumn = new QVBoxLayout;
    phoneColumn->addWidget(m_phone);
    phoneColumn->addStretch(1);
    layout->addLayout(phoneColumn);
    auto *right = new QVBoxLayout;
    right->addWidget(m_text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(clear);
    buttons->addWidget(open);
    buttons->addWidget(m_play);
    buttons->addStretch(1);
    right->addLayout(buttons);
    addRecipientFrame(right, tr("Send Ringtone To"), QStringLiteral("sendRingtoneButton"), tr("Send Ringtone Now"));
    addCommonButtons(right, library);
    layout->addLayout(right, 1);
    sendButton()->setEnabled(false);

    // The conversion runs to its end inside this handler, on the one UI
    // thread, so a second "OK" cannot start one while it runs.
    connect(ok, &QPushButton::clicked, this, &RingtoneTab::convertRingtone);
    connect(clear, &QPushButton::clicked, this, &RingtoneTab::clearRingtone);
    connect(open, &QPushButton::clicked, this, &RingtoneTab::openRingtoneFile);
    connect(sendButton(), &QPushButton::clicked, this, &RingtoneTab::sendRingtone);
    connect(m_play, &QPushButton::clicked, this, &RingtoneTab::playOrStopRingtone);
    setPlayer(new MelodyPlayer);
}

void RingtoneTab::refreshSendButton()
{
    sendButton()->setEnabled(m_conversion.isReady() && !m_context.transmission.busy());
}

void RingtoneTab::convertRingtone()
{
    // What plays is always the ringtone that would be sent.
    stopPlaying();
    // A large paste still going in is finished first: what is converted is
    // the whole text.
    m_text->finishInsertion();
    const RingtoneResult result = m_conversion.convertChecked(m_text->toPlainText());
    m_convertedText = m_conversion.isReady() ? m_text->toPlainText() : QString();
    if (result.refusal != RingtoneRefusal::None) {
        const RingtoneMessageBox box = refusalMessage(result.refusal);
        m_context.prompter.message(this, MessageIcon::None, box.title, box.text);
    } else if (m_conversion.isReady()) {
        showResult(m_title, tr("Ringtone") + u'\n' + m_conversion.songTitle());
    }
    // A refused text leaves nothing that may be sent.
    refreshSendButton();
    refreshPlayButton();
    emit conversionChanged();
}

void RingtoneTab::clearRingtone()
{
    stopPlaying();
    m_conversion.invalidate();
    showResult(m_title, QString::fromLatin1(kSongTitlePlaceholder));
    m_text->clear();
    sendButton()->setEnabled(false);
    refreshPlayButton();
    emit conversionChanged();
}

void RingtoneTab::openRingtoneFile()
{
    const QString path = chooseFile(QString::fromLatin1(kOpenRingtoneTitle), QString::fromLatin1(kRingtoneFileFilter));
    if (path.isEmpty())
        return;
    loadRingtoneFile(path);
}

void RingtoneTab::loadRingtoneFile(const QString &path)
{
    // An unreadable or empty file leaves the box empty; one too large to be a
    // ringtone, or an OTT file that does not read, is refused and the box
    // keeps what it holds.
    const RingtoneSource source = readRingtoneSource(path);
    if (source.refusal != RingtoneRefusal::None) {
        const RingtoneMessageBox box = refusalMessage(source.refusal);
        m_context.prompter.message(this, MessageIcon::None, box.title, box.text);
        return;
    }
    if (!source.ottError.isEmpty()) {
        m_context.prompter.message(this, MessageIcon::Critical, QString::fromLatin1(kOttUnreadableTitle),
                                    QString::fromLatin1(kOttUnreadableText) + QStringLiteral("\r\n") + source.ottError);
        return;
    }
    m_text->setPlainText(source.text);
}

void RingtoneTab::setPlayer(MelodyPlayer *player)
{
    if (m_player) {
        m_player->stop();
        delete m_player;
    }
    m_player = player;
    m_player->setParent(this);
    connect(m_player, &MelodyPlayer::finished, this, &RingtoneTab::refreshPlayButton);
    connect(m_player, &MelodyPlayer::availabilityChanged, this, &RingtoneTab::refreshPlayButton);
    refreshPlayButton();
}

void RingtoneTab::refreshPlayButton()
{
    const bool playing = m_player->isPlaying();
    const QString caption = QString::fromLatin1(playing ? kStopCaption : kPlayCaption);
    m_play->setText(caption);
    m_play->setAccessibleName(caption);
    // Without a sound output the button says why it cannot play; it never
    // reports it in a message box.
    // Only asked once there is something to play (it reaches the sound server).
    const QString unavailable =
        playing || m_conversion.isReady() ? m_player->unavailableReason() : QString();
    QString hint = QString::fromLatin1(kPlayHint);
    if (!unavailable.isEmpty())
        hint = unavailable;
    else if (!playing && !m_conversion.isReady())
        hint = QString::fromLatin1(kConvertToPlayHint);
    m_play->setToolTip(hint);
    m_play->setAccessibleDescription(hint);
    m_play->setEnabled(playing || (unavailable.isEmpty() && m_conversion.isReady()));
}

void RingtoneTab::stopPlaying()
{
    if (m_player->isPlaying())
        m_player->stop();
}

void RingtoneTab::playOrStopRingtone()
{
    if (m_player->isPlaying()) {
        m_player->stop();
        return;
    }
    if (!m_conversion.isReady() || !m_player->unavailableReason().isEmpty()) {
        refreshPlayButton();
        return;
    }
    // The payload that is sent, read back: tempo, durations, dots, octaves
    // and pauses as the phone will play them.
    const OttDecoding melody = melodyOfPayload(m_conversion.hex());
    if (!melody.ok() || !m_player->play(*melody.melody)) {
        m_play->setToolTip(QString::fromLatin1(kPlayFailedText));
        m_play->setAccessibleDescription(m_play->toolTip());
        return;
    }
    refreshPlayButton();
}

void RingtoneTab::saveRingtone(RingtoneFileFormat format)
{
    if (!m_conversion.isReady())
        return;
    const RingtoneFileBytes file = ringtoneFileBytes(m_conversion.hex(), format);
    if (!file.ok()) {
        m_context.prompter.message(this, MessageIcon::Critical, QString::fromLatin1(kSaveFailedTitle), file.error);
        return;
    }

    const char *title = kSaveRingtoneOttTitle;
    QString filter = tr("OTT ringtone (*.ott)");
    if (format == RingtoneFileFormat::Wav) {
        title = kSaveRingtoneWavTitle;
        filter = tr("WAV sound (*.wav)");
    } else if (format == RingtoneFileFormat::Rtttl) {
        title = kSaveRingtoneRtttlTitle;
        filter = tr("Ringtone file (*.txt *.rtttl)");
    }
    // Named after the song, in the folder the open dialogs remember; a save
    // leaves that folder as it is.
    QString name = m_conversion.songTitle().trimmed();
    static const QRegularExpression kNotInFileNames(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]"));
    name.replace(kNotInFileNames, QStringLiteral("_"));
    if (name.isEmpty() || name.startsWith(u'.'))
        name = QStringLiteral("ringtone");
    const QString folder =
        m_context.lastOpenFolder.isEmpty() ? m_context.settings.appFolder : m_context.lastOpenFolder;
    const QString suffix = ringtoneFileSuffix(format);
    const QString path = m_context.prompter.saveFileName(window(), QString::fromLatin1(title),
                                                         folder + name + u'.' + suffix, filter, suffix);
    if (path.isEmpty())
        return;
    if (!saveRingtoneFile(path, file.bytes)) {
        m_context.prompter.message(this, MessageIcon::Critical, QString::fromLatin1(kSaveFailedTitle),
                                    QString::fromLatin1(kSaveFailedText) + QStringLiteral("\r\n") + path);
    }
}

void RingtoneTab::editRingtone(const QString &rtttl)
{
    m_text->setPlainText(rtttl);
    convertRingtone();
}

void RingtoneTab::sendRingtone()
{
    if (m_context.transmission.busy())
        return;
    if (!m_conversion.isReady()) {
        // Nothing converted to send: a message field without ringtone data.
        refreshSendButton();
        return;
    }
    const QList<Recipient> to = recipients();
    if (to.isEmpty())
        return;
    const QString hex = m_conversion.hex();
    OutgoingMessage message;
    message.kind = SendKind::Ringtone;
    message.ringtoneTitle = m_conversion.songTitle();
    message.rtttl = m_convertedText;
    const TabContext context = m_context;
    context.sender.send(message, to, context.settings.useHttps, [context, hex](const QString &number) {
        return QList<ServiceRequest>{buildRingtoneRequest(context.service, context.settings, number, hex)};
    });
}

} // namespace pelmora
