/*
 * Shows each delivered message on standard output and, when a log path is given, appends it to
 * that file as one JSON line, with pictures saved as PNG files beside the log. open counts the
 * lines already in the log so picture numbers continue from earlier runs; until it has opened the
 * file, record writes to the console only. record holds the log's mutex through the picture, the
 * line and the console write, while writeConsole takes its own process-wide lock so texts from
 * concurrent callers are not interleaved.
 */
#include "delivery_log.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QSaveFile>

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pelmora::gateway {

namespace {

// Each chunk of console output waits at most this many milliseconds for standard output to accept
// it.
constexpr int kConsoleWaitMs = 200;

std::mutex &consoleMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string clockText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss")).toStdString();
}

} // namespace

void writeConsole(const std::string &text)
{
    const std::lock_guard lock(consoleMutex());
    std::size_t written = 0;
    while (written < text.size()) {
        pollfd out{STDOUT_FILENO, POLLOUT, 0};
        // A timeout or a poll error drops the rest of the text, so a stalled reader delays a
        // request by at most one wait.
        if (poll(&out, 1, kConsoleWaitMs) <= 0 || (out.revents & POLLOUT) == 0)
            return;
        const ssize_t n = ::write(STDOUT_FILENO, text.data() + written, text.size() - written);
        // A write interrupted by a signal is retried, after another poll.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        // A partial write moves on to the bytes not yet written.
        written += static_cast<std::size_t>(n);
    }
}

DeliveryLog::DeliveryLog(std::string logPath)
    : m_path(std::move(logPath))
{
}

DeliveryLog::~DeliveryLog()
{
    if (m_file)
        std::fclose(m_file);
}

bool DeliveryLog::open(std::string &error)
{
    // Without a path, m_file stays null, so record skips both pictures and log lines.
    if (m_path.empty())
        return true;
    // Entries of earlier runs stay; picture files are numbered on from them.
    if (std::FILE *existing = std::fopen(m_path.c_str(), "rb")) {
        int c;
        // Each entry ends with one newline, so counting newline bytes gives the number of earlier
        // entries.
        while ((c = std::fgetc(existing)) != EOF) {
            if (c == '\n')
                ++m_lines;
        }
        std::fclose(existing);
    }
    // Append mode keeps the entries of earlier runs.
    m_file = std::fopen(m_path.c_str(), "ab");
    if (!m_file) {
        error = "cannot write the log " + m_path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

std::string DeliveryLog::pngPath(const std::string &kind) const
{
    const QFileInfo log(QString::fromStdString(m_path));
    // A log "out/deliveries.jsonl" with 4 lines and kind "logo" gives "deliveries-0005-logo.png"
    // in out's absolute directory; completeBaseName drops only the last suffix.
    const QString name = QStringLiteral("%1-%2-%3.png")
                             .arg(log.completeBaseName())
                             .arg(m_lines + 1, 4, 10, QLatin1Char('0'))
                             .arg(QString::fromStdString(kind));
    return log.absoluteDir().absoluteFilePath(name).toStdString();
}

void DeliveryLog::record(QJsonObject entry, const Bitmap *picture, const std::string &consoleText)
{
    const std::lock_guard lock(m_mutex);
    // A UTC timestamp with milliseconds is added to every entry, whether or not there is a log
    // file.
    entry.insert(QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    std::string shown = clockText() + " " + consoleText;
    if (m_file && picture) {
        const std::string path = pngPath(entry.value(QStringLiteral("kind")).toString().toStdString());
        QImage image(picture->width, picture->height, QImage::Format_RGB32);
        for (int y = 0; y < picture->height; ++y) {
            for (int x = 0; x < picture->width; ++x)
                image.setPixel(x, y, picture->at(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
        QSaveFile file(QString::fromStdString(path));
        // QSaveFile replaces the target only on commit, so a failed save leaves no partial PNG;
        // the entry then gets no "png" and the console says so.
        if (file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit()) {
            entry.insert(QStringLiteral("png"), QString::fromStdString(path));
            shown += "    picture: " + path + "\n";
        } else {
            shown += "    picture could not be written to " + path + "\n";
        }
    }
    if (m_file) {
        const QByteArray line = QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n';
        // m_lines grows only for a line written whole, so the next picture's number follows the
        // entries written.
        if (std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), m_file) ==
            static_cast<std::size_t>(line.size()))
            ++m_lines;
        // Each entry is flushed at once so other tools can read it while the gateway runs.
        std::fflush(m_file);
    }
    // The console write stays under the log mutex, so console order follows log order.
    writeConsole(shown);
}

void DeliveryLog::note(const std::string &consoleText)
{
    // Notes skip the log and its mutex, and take only the console lock.
    writeConsole(clockText() + " " + consoleText);
}

} // namespace pelmora::gateway
