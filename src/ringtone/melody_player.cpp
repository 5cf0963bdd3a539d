#include "ringtone/melody_player.h"

#include "ringtone/melody_synth.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

#include <cstring>

namespace pelmora {

namespace {

constexpr qint64 kOutputBufferMicroseconds = 100000;

QAudioFormat monoInt16(int sampleRate)
{
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

} // namespace

MelodyPlayer::MelodyPlayer(QObject *parent)
    : QObject(parent)
{
}

MelodyPlayer::~MelodyPlayer()
{
    release();
}

QString MelodyPlayer::unavailableReason() const
{
    // Asking for the outputs connects to the sound server: only done once a
    // melody may be played, never while the window is being built.
    if (!m_devices) {
        auto *self = const_cast<MelodyPlayer *>(this);
        m_devices = new QMediaDevices(self);
        connect(m_devices, &QMediaDevices::audioOutputsChanged, self, &MelodyPlayer::availabilityChanged);
    }
    if (QMediaDevices::audioOutputs().isEmpty())
        return QString::fromLatin1(kNoSoundOutputText);
    return {};
}

bool MelodyPlayer::isPlaying() const
{
    return m_sink != nullptr;
}

bool MelodyPlayer::play(const Melody &melody)
{
    stop();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return false;
    // A buzzer's 8 kHz, or the rate the output takes when it takes no other.
    QAudioFormat format = monoInt16(kDefaultSynthRate);
    if (!device.isFormatSupported(format))
        format = monoInt16(device.preferredFormat().sampleRate());
    if (!device.isFormatSupported(format))
        return false;

    const std::vector<qint16> pcm = synthesizeMelody(melody, format.sampleRate());
    QByteArray bytes(qsizetype(pcm.size() * sizeof(qint16)), Qt::Uninitialized);
    std::memcpy(bytes.data(), pcm.data(), std::size_t(bytes.size()));
    m_samples.setData(bytes);
    if (!m_samples.open(QIODevice::ReadOnly))
        return false;

    m_sink = new QAudioSink(device, format, this);
    // A short buffer: Stop is heard at once, and the end is reported soon
    // after the last note.
    m_sink->setBufferSize(format.bytesForDuration(kOutputBufferMicroseconds));
    // Pull mode: the output reads the samples as it needs them.
    m_sink->start(&m_samples);
    if (m_sink->error() != QAudio::NoError || m_sink->state() == QAudio::StoppedState) {
        release();
        return false;
    }
    connect(m_sink, &QAudioSink::stateChanged, this, &MelodyPlayer::onStateChanged);
    return true;
}

void MelodyPlayer::onStateChanged()
{
    if (!m_sink)
        return;
    // Idle with every sample read: the melody has been played. Stopped: the
    // output gave up.
    const QAudio::State state = m_sink->state();
    if ((state == QAudio::IdleState && m_samples.atEnd()) || state == QAudio::StoppedState)
        stop();
}

void MelodyPlayer::stop()
{
    if (!m_sink)
        return;
    release();
    emit finished();
}

void MelodyPlayer::release()
{
    if (m_sink) {
        // The sink may report its state while it stops; nothing listens now.
        // It goes later: this may run inside one of its own signals.
        disconnect(m_sink, nullptr, this, nullptr);
        m_sink->stop();
        m_sink->deleteLater();
        m_sink = nullptr;
    }
    m_samples.close();
    m_samples.setData(QByteArray());
}

} // namespace pelmora
