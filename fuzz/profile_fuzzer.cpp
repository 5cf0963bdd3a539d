// INI profiles as the settings read and write them: any file reads, values
// come back at most 127 characters, and a value written under a section and
// key reads back whatever else the file holds.

#include "fuzz_support.h"

#include "base/profile.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace pelmora;

namespace {

// A section or key name the settings would use: letters, digits, "_".
QString nameFrom(const std::string &raw, const char *fallback)
{
    QString name;
    for (const char c : raw) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
            name += QLatin1Char(c);
    }
    return name.isEmpty() ? QString::fromLatin1(fallback) : name;
}

// A value as the settings write one: printable ASCII without quotes and
// without blanks at either end.
QString valueFrom(const std::string &raw)
{
    QString value;
    for (const char c : raw) {
        if (c > ' ' && c < 127 && c != '"' && c != '\'')
            value += QLatin1Char(c);
        else if (c == ' ')
            value += u' ';
    }
    return value.trimmed();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string rawSection = input.ConsumeRandomLengthString(16);
    const std::string rawKey = input.ConsumeRandomLengthString(16);
    const std::string rawValue = input.ConsumeRandomLengthString(200);
    const QByteArray file = QByteArray::fromStdString(input.ConsumeRemainingBytesAsString());

    const Profile profile(fuzz::writeScratchFile(QStringLiteral("profile.ini"), file));

    const QString fallback = QStringLiteral("fallback");
    const QString read = profile.read(QString::fromStdString(rawSection), QString::fromStdString(rawKey), fallback);
    FUZZ_CHECK(read.size() <= Profile::kMaxValueLength);

    const QString section = nameFrom(rawSection, "Section");
    const QString key = nameFrom(rawKey, "Key");
    const QString value = valueFrom(rawValue);
    FUZZ_CHECK(profile.write(section, key, value));
    FUZZ_CHECK(profile.read(section, key, fallback) == value.left(Profile::kMaxValueLength));
    return 0;
}
