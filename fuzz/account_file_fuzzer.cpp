// user.dat as the program loads it: any file loads without harm, and an
// account written by the program loads back as it was written.

#include "fuzz_support.h"

#include "account/account_file.h"
#include "base/settings_state.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace pelmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const QString userId = QString::fromStdString(input.ConsumeRandomLengthString(40));
    const QString userPin = QString::fromStdString(input.ConsumeRandomLengthString(40));
    const QByteArray file = QByteArray::fromStdString(input.ConsumeRemainingBytesAsString());

    const QString path = fuzz::writeScratchFile(QString::fromLatin1(AccountFile::kFileName), file);
    SettingsState settings;
    settings.appFolder = fuzz::scratchFolder() + u'/';
    settings.userId = QStringLiteral("before");
    AccountFile::loadAccount(settings);

    FUZZ_CHECK(AccountFile::writeAccountFile(path, userId, userPin));
    SettingsState loaded;
    loaded.appFolder = settings.appFolder;
    AccountFile::loadAccount(loaded);
    FUZZ_CHECK(loaded.userId == userId);
    FUZZ_CHECK(loaded.userPin == userPin);
    return 0;
}
