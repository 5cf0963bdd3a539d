#pragma once

#include "smart_messaging.h"

#include <QJsonObject>

#include <cstdio>
#include <mutex>
#include <string>

namespace pelmora::gateway {

// Where delivered messages are shown: the console (standard output, for
// people) and the JSON-lines log (one object a line, for tests and tools).
class DeliveryLog
{
public:
    // An empty path keeps the console only.
    explicit DeliveryLog(std::string logPath);
    ~DeliveryLog();
    DeliveryLog(const DeliveryLog &) = delete;
    DeliveryLog &operator=(const DeliveryLog &) = delete;

    bool open(std::string &error);

    // Adds "time" and, for a picture, writes it as a PNG beside the log first
    // and names the file under "png"; then writes the line, flushed.
    void record(QJsonObject entry, const Bitmap *picture, const std::string &consoleText);
    // The console only: queries, refusals.
    void note(const std::string &consoleText);

private:
    std::string pngPath(const std::string &kind) const;

    std::mutex m_mutex;
    std::string m_path;
    std::FILE *m_file = nullptr;
    long m_lines = 0;
};

// Writes to standard output without ever stalling a request on a reader that
// does not read: what cannot be written soon is dropped.
void writeConsole(const std::string &text);

} // namespace pelmora::gateway
