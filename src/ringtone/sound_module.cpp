// libpelmora_sound.so: the SoundOutput over Qt Multimedia, loaded by the
// ringtone player at its first question.

#include "ringtone/sound_output.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QObject>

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

class QtSoundOutput final : public QObject, public SoundOutput
{
public:
    QtSoundOutput()
    {
        QObject::connect(&m_devices, &QMediaDevices::audioOutputsChanged, this, [this] {
            if (onOutputsChanged)
                onOutputsChanged();
        });
    }
    ~QtSoundOutput() override { release(); }

    bool hasOutput() const override { return !QMediaDevices::audioOutputs().isEmpty(); }

    int sampleRateFor(int wanted) const override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull())
            return 0;
        if (device.isFormatSupported(monoInt16(wanted)))
            return wanted;
        const int own = device.preferredFormat().sampleRate();
        return device.isFormatSupported(monoInt16(own)) ? own : 0;
    }

    bool start(const QByteArray &samples, int sampleRate) override
    {
        stop();
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        const QAudioFormat format = monoInt16(sampleRate);
        if (device.isNull() || !device.isFormatSupported(format))
            return false;
        m_samples.setData(samples);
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
        QObject::connect(m_sink, &QAudioSink::stateChanged, this, [this] { onStateChanged(); });
        return true;
    }

    void stop() override
    {
        if (!m_sink)
            return;
        release();
        if (onFinished)
            onFinished();
    }

    bool isPlaying() const override { return m_sink != nullptr; }

private:
    void onStateChanged()
    {
        if (!m_sink)
            return;
        // Idle with every sample read: the melody has been played. Stopped:
        // the output gave up.
        const QAudio::State state = m_sink->state();
        if ((state == QAudio::IdleState && m_samples.atEnd()) || state == QAudio::StoppedState)
            stop();
    }

    void release()
    {
        if (m_sink) {
            // The sink may report its state while it stops; nothing listens
            // now. It goes later: this may run inside one of its own signals.
            QObject::disconnect(m_sink, nullptr, this, nullptr);
            m_sink->stop();
            m_sink->deleteLater();
            m_sink = nullptr;
        }
        m_samples.close();
        m_samples.setData(QByteArray());
    }

    QMediaDevices m_devices;
    QAudioSink *m_sink = nullptr; // while playing
    QBuffer m_samples;
};

} // namespace

} // namespace pelmora

extern "C" Q_DECL_EXPORT pelmora::SoundOutput *pelmoraCreateSoundOutput()
{
    return new pelmora::QtSoundOutput;
}
