/*
 * Carries out encode ringtone with POSIX calls and the plain ringtone rules only. It opens FILE,
 * or uses standard input for "-", rejects directories, and reads at most one byte more than a
 * ringtone file may hold. It then decodes the bytes to UTF-16 text, checks the text and encodes
 * it. Finally it prints the message field, or the refusal text with the refusal status. Output
 * goes straight to the file descriptors through writeAll, which retries interrupted writes and
 * stops at any other failure.
 */
#include "ringtone_encoding.h"

#include "exit_codes.h"

#include "base/text_decoding.h"
#include "ringtone/ringtone_rules.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace pelmora::cli {

namespace {

void writeAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        // A failed or zero-length write ends the loop quietly, and the rest of the text is
        // dropped.
        if (written <= 0)
            return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

// At most one byte past the limit, which tells a file of exactly the limit
// from a larger one; a read error ends the text as its end would.
std::string readLimited(int fd, std::size_t limit)
{
    std::string bytes;
    char chunk[4096];
    while (bytes.size() <= limit) {
        // With a limit of 10000 and 8192 bytes already read, the read asks for min(4096, 1809) =
        // 1809, so the total never passes limit + 1.
        const std::size_t wanted = std::min(sizeof chunk, limit + 1 - bytes.size());
        const ssize_t got = ::read(fd, chunk, wanted);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return bytes;
}

int refuse(std::string message)
{
    // The message box's text, with its line break as this system writes one.
    for (std::size_t at = message.find("\r\n"); at != std::string::npos; at = message.find("\r\n", at))
        message.erase(at, 1);
    writeAll(STDERR_FILENO, message + '\n');
    return kExitRefused;
}

} // namespace

int encodeRingtone(const std::vector<std::string> &arguments)
{
    // Exactly one argument is accepted; none or several get the usage line.
    if (arguments.size() != 1) {
        writeAll(STDERR_FILENO, std::string("Usage: pelmora-cli ") + kEncodeRingtoneUsage
                                    + " (FILE \"-\" reads standard input)\n");
        return kExitUsage;
    }
    const std::string &path = arguments.front();
    int fd = STDIN_FILENO;
    if (path != "-") {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        const char *why = nullptr;
        if (fd < 0)
            why = std::strerror(errno);
        else if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode))
            why = "file to open is a directory";
        if (why) {
            if (fd >= 0)
                ::close(fd);
            writeAll(STDERR_FILENO, "pelmora-cli: cannot read " + path + ": " + why + '\n');
            return kExitRefused;
        }
    }
    // Read no further than a ringtone file may hold, standard input too.
    const std::string bytes = readLimited(fd, static_cast<std::size_t>(kMaxRingtoneFileBytes));
    // Standard input is left open.
    if (fd != STDIN_FILENO)
        ::close(fd);
    // Getting limit + 1 bytes is the only sign that the file is larger than allowed.
    if (bytes.size() > static_cast<std::size_t>(kMaxRingtoneFileBytes))
        return refuse(rtttl::refusalText(RingtoneRefusal::FileTooLarge));
    const std::u16string text = codec::decodeTextFile(bytes);

    // A text that passes checkText can still be refused by encode. Either refusal ends in the same
    // message path below.
    RingtoneRefusal refusal = rtttl::checkText(text);
    if (refusal == RingtoneRefusal::None) {
        const rtttl::Encoded encoded = rtttl::encode(text);
        if (encoded.refusal == RingtoneRefusal::None) {
            // The output is one line: the message field for the encoded hex.
            writeAll(STDOUT_FILENO, rtttl::messageField(encoded.hex) + '\n');
            return kExitOk;
        }
        refusal = encoded.refusal;
    }
    return refuse(rtttl::refusalText(refusal));
}

} // namespace pelmora::cli
