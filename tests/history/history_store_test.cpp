#include "base/background_pool.h"
#include "history/history_store.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <array>

using namespace pelmora;
using pelmora::test::TempFolder;

namespace {

// A second connection to the file, as pelmora-cli would hold beside the window.
class OtherConnection
{
public:
    // A busy timeout of 0 makes this connection fail at once instead of waiting on a lock. The
    // name is fixed, so two instances must not overlap: Qt's addDatabase with a name in use
    // replaces the earlier connection.
    explicit OtherConnection(const QString &path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        db.open();
    }
    // The inner scope releases the QSqlDatabase handle before removeDatabase, which expects no
    // handle to the connection to remain.
    ~OtherConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(kName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(kName);
    }
    // Runs one statement and returns the query before its first row; callers call next() before
    // reading a value.
    QSqlQuery query(const QString &statement)
    {
        QSqlQuery q(QSqlDatabase::database(kName, false));
        q.exec(statement);
        return q;
    }

private:
    static inline const QString kName = QStringLiteral("test-other-connection");
};

// Fills every field a sent picture message can have. The 250 ms in the time tests sub-second
// precision, the text carries a non-ASCII letter, and the 72x28 picture is white with one black
// pixel per column at row x % 28, so x = 30 lands on row 2.
HistoryEntry pictureMessageEntry()
{
    HistoryEntry entry;
    entry.time = QDateTime(QDate(2024, 5, 17), QTime(8, 30, 15, 250), Qt::UTC);
    entry.message.kind = SendKind::PictureMessage;
    entry.message.recipientName = QStringLiteral("Anna");
    entry.message.recipientNumber = QStringLiteral("46701234567");
    entry.message.text = QStringLiteral("Caf\u00E9 at 8?");
    QImage picture(72, 28, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int x = 0; x < 72; ++x)
        picture.setPixel(x, x % 28, qRgb(0, 0, 0));
    entry.message.picture = picture;
    entry.result.kind = MessageKind::PictureMessage;
    entry.result.outcome = TransmissionOutcome::Sent;
    entry.result.status = QStringLiteral(" Picture message sent to phone");
    entry.result.replied = true;
    entry.result.replyCode = QStringLiteral("01");
    entry.result.balance = QStringLiteral("47");
    return entry;
}

// A Flash send that failed in transfer: no name, a number with leading zeros, a text with an
// ampersand and quotes, no reply and no balance, so empty and absent values must be kept apart.
HistoryEntry failedTextEntry()
{
    HistoryEntry entry;
    entry.time = QDateTime(QDate(2024, 5, 17), QTime(9, 0), Qt::UTC);
    entry.message.kind = SendKind::Flash;
    entry.message.recipientNumber = QStringLiteral("0046701111111");
    entry.message.text = QStringLiteral("Flash & \"quotes\"");
    entry.result.kind = MessageKind::Text;
    entry.result.outcome = TransmissionOutcome::TransferError;
    entry.result.status = QStringLiteral(" Error: 500:Internal Server Error");
    entry.result.transferError = QStringLiteral("500:Internal Server Error");
    return entry;
}

// Compares only whether each pixel is dark, gray below 128, in both images, so the picture may
// come back in another format or depth and still match as long as size and black pixels agree.
bool sameBlackPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if ((qGray(a.pixel(x, y)) < 128) != (qGray(b.pixel(x, y)) < 128))
                return false;
        }
    }
    return true;
}

TEST(HistoryStore, KeepsEveryFieldAndListsTheNewestFirst)
{
    TempFolder folder;
    HistoryStore store(folder.file(QString::fromLatin1(kHistoryFileName)));
    const HistoryEntry picture = pictureMessageEntry();
    const HistoryEntry text = failedTextEntry();
    // append returns the new row id, or nothing on failure with the reason in errorText.
    const std::optional<qint64> first = store.append(picture);
    const std::optional<qint64> second = store.append(text);
    ASSERT_TRUE(first && second) << store.errorText().toStdString();
    // Ids grow with append order, and entries() lists the later one first.
    EXPECT_LT(*first, *second);

    const QList<HistoryEntry> entries = store.entries();
    ASSERT_EQ(entries.size(), 2);
    const HistoryEntry &newest = entries[0];
    EXPECT_EQ(newest.id, *second);
    EXPECT_EQ(newest.message.kind, SendKind::Flash);
    EXPECT_EQ(newest.message.recipientName, QString());
    EXPECT_EQ(newest.message.recipientNumber, QStringLiteral("0046701111111"));
    EXPECT_EQ(newest.message.text, QStringLiteral("Flash & \"quotes\""));
    EXPECT_TRUE(newest.message.picture.isNull());
    EXPECT_EQ(newest.result.outcome, TransmissionOutcome::TransferError);
    EXPECT_EQ(newest.result.status, QStringLiteral(" Error: 500:Internal Server Error"));
    EXPECT_EQ(newest.result.transferError, QStringLiteral("500:Internal Server Error"));
    EXPECT_FALSE(newest.result.replied);
    // The balance was never set, so it must come back absent rather than as an empty string.
    EXPECT_FALSE(newest.result.balance.has_value());

    const HistoryEntry &oldest = entries[1];
    EXPECT_EQ(oldest.time, picture.time);
    EXPECT_EQ(oldest.message.kind, SendKind::PictureMessage);
    EXPECT_EQ(oldest.message.recipientName, QStringLiteral("Anna"));
    EXPECT_EQ(oldest.message.text, QStringLiteral("Caf\u00E9 at 8?"));
    EXPECT_TRUE(sameBlackPixels(oldest.message.picture, picture.message.picture));
    EXPECT_EQ(oldest.result.outcome, TransmissionOutcome::Sent);
    EXPECT_TRUE(oldest.result.replied);
    EXPECT_EQ(oldest.result.replyCode, QStringLiteral("01"));
    EXPECT_EQ(oldest.result.balance, QStringLiteral("47"));
}

TEST(HistoryStore, TheFileIsTheOwnersOnlyInWriteAheadLogMode)
{
    TempFolder folder;
    const QString path = folder.file(QString::fromLatin1(kHistoryFileName));
    HistoryStore store(path);
    ASSERT_TRUE(store.append(failedTextEntry()));
    // Group and other get neither read nor write on the database file.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    // The log beside it takes the same mode.
    ASSERT_TRUE(QFileInfo::exists(path + QStringLiteral("-wal")));
    EXPECT_EQ(QFileInfo(path + QStringLiteral("-wal")).permissions() & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());

    OtherConnection other(path);
    QSqlQuery mode = other.query(QStringLiteral("PRAGMA journal_mode"));
    ASSERT_TRUE(mode.next());
    EXPECT_EQ(mode.value(0).toString(), QStringLiteral("wal"));
    QSqlQuery version = other.query(QStringLiteral("PRAGMA user_version"));
    ASSERT_TRUE(version.next());
    EXPECT_EQ(version.value(0).toInt(), HistoryStore::kSchemaVersion);
}

// SQLite treats a zero-length file as a new database, so open() succeeds; the group and other read
// bits it had must be cleared.
TEST(HistoryStore, AnExistingFileWithLooseModeIsMadeTheOwnersOnly)
{
    TempFolder folder;
    const QString path = folder.file(QString::fromLatin1(kHistoryFileName));
    folder.write(QString::fromLatin1(kHistoryFileName), QByteArray());
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup);
    HistoryStore store(path);
    ASSERT_TRUE(store.open()) << store.errorText().toStdString();
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
}

// The entry is first saved as NoResponse; updateResult swaps in the late result whole and leaves
// the message as it was. remove() is true for an existing id and false once it is gone.
TEST(HistoryStore, AResultThatCameLateReplacesTheOneRecordedAndAnEntryCanGo)
{
    TempFolder folder;
    HistoryStore store(folder.file(QString::fromLatin1(kHistoryFileName)));
    HistoryEntry entry = failedTextEntry();
    entry.result.outcome = TransmissionOutcome::NoResponse;
    entry.result.status = QStringLiteral(" No response from server");
    entry.result.transferError.clear();
    const std::optional<qint64> id = store.append(entry);
    ASSERT_TRUE(id);

    TransmissionResult late = entry.result;
    late.outcome = TransmissionOutcome::Sent;
    late.status = QStringLiteral(" Message sent to phone");
    late.replied = true;
    late.replyCode = QStringLiteral("01");
    late.balance = QStringLiteral("12");
    ASSERT_TRUE(store.updateResult(*id, late));
    const HistoryEntry updated = store.entries().value(0);
    EXPECT_EQ(updated.result.outcome, TransmissionOutcome::Sent);
    EXPECT_EQ(updated.result.replyCode, QStringLiteral("01"));
    EXPECT_EQ(updated.result.balance, QStringLiteral("12"));
    EXPECT_EQ(updated.message.text, entry.message.text);

    EXPECT_TRUE(store.remove(*id));
    EXPECT_FALSE(store.remove(*id));
    EXPECT_TRUE(store.entries().isEmpty());
}

// Files the history cannot use: each fails to write, says why, and is left as it was.
struct UnusableCase
{
    const char *name;
    // Written to the history file before the store sees it; the file must hold the same bytes
    // afterwards.
    QByteArray contents;
    const char *reason; // part of errorText()
};

// The same 4096 bytes on every call, so a file written with it can be compared with a later call.
QByteArray noise()
{
    QByteArray bytes;
    for (int i = 0; i < 4096; ++i)
        bytes.append(char((i * 37 + 11) % 251));
    return bytes;
}

class UnusableFile : public ::testing::TestWithParam<UnusableCase>
{
};

// append must fail, errorText must hold the case's reason in any letter case, entries() must be
// empty and the file's bytes unchanged.
TEST_P(UnusableFile, FailsToWriteAndStaysAsItWas)
{
    const UnusableCase &c = GetParam();
    TempFolder folder;
    const QString path = folder.file(QString::fromLatin1(kHistoryFileName));
    folder.write(QString::fromLatin1(kHistoryFileName), c.contents);
    HistoryStore store(path);
    EXPECT_FALSE(store.append(failedTextEntry()));
    EXPECT_TRUE(store.errorText().contains(QString::fromLatin1(c.reason), Qt::CaseInsensitive))
        << store.errorText().toStdString();
    EXPECT_TRUE(store.entries().isEmpty());
    EXPECT_EQ(folder.read(QString::fromLatin1(kHistoryFileName)), c.contents);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnusableFile,
    ::testing::Values(UnusableCase{"noise", noise(), "not a database"},
                      // The right magic, then a header that makes no sense.
                      UnusableCase{"damagedHeader", QByteArray("SQLite format 3\0", 16) + noise(), "database"},
                      UnusableCase{"textFile", QByteArray("Anna | 46 70 1234567\r\n").repeated(200), "not a database"}),
    [](const auto &row) { return std::string(row.param.name); });

// Made ready after the window's first frame: no history is created by it,
// an existing one is usable from the window's thread afterwards, and a
// damaged one is left as it was.
TEST(HistoryStore, PreparingInTheBackgroundCreatesNothingAndChangesNothingDamaged)
{
    TempFolder folder;
    const QString path = folder.file(QString::fromLatin1(kHistoryFileName));
    // waitForDone on the shared pool makes sure the background task has finished before the file
    // is checked; with no file present nothing is created.
    prepareHistoryInBackground(path);
    backgroundPool().waitForDone();
    EXPECT_FALSE(QFileInfo::exists(path));

    {
        HistoryStore store(path);
        ASSERT_TRUE(store.append(failedTextEntry())) << store.errorText().toStdString();
    }
    // An existing history prepared in the background stays usable from this thread and takes a
    // second entry, so there are two.
    prepareHistoryInBackground(path);
    backgroundPool().waitForDone();
    HistoryStore store(path);
    EXPECT_TRUE(store.append(pictureMessageEntry())) << store.errorText().toStdString();
    EXPECT_EQ(store.entries().size(), 2);

    TempFolder damaged;
    damaged.write(QString::fromLatin1(kHistoryFileName), noise());
    // The damaged file must read back as the same noise bytes.
    prepareHistoryInBackground(damaged.file(QString::fromLatin1(kHistoryFileName)));
    backgroundPool().waitForDone();
    EXPECT_EQ(damaged.read(QString::fromLatin1(kHistoryFileName)), noise());
}

TEST(HistoryStore, AHistoryOfANewerProgramIsNotWrittenTo)
{
    TempFolder folder;
    const QString path = folder.file(QString::fromLatin1(kHistoryFileName));
    {
        HistoryStore store(path);
        ASSERT_TRUE(store.append(failedTextEntry()));
    }
    {
        OtherConnection other(path);
        // One above kSchemaVersion makes the file look like one written by a newer schema.
        other.query(QStringLiteral("PRAGMA user_version=%1").arg(HistoryStore::kSchemaVersion + 1));
    }
    HistoryStore store(path);
    // append must refuse with "newer" in the reason, and the one existing row stays, so the count
    // is still 1.
    EXPECT_FALSE(store.append(failedTextEntry()));
    EXPECT_TRUE(store.errorText().contains(QStringLiteral("newer"))) << store.errorText().toStdString();
    OtherConnection other(path);
    QSqlQuery count = other.query(QStringLiteral("SELECT count(*) FROM transmissions"));
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.value(0).toInt(), 1);
}

// A file never given a user_version reports 0; a table unrelated to the history must not stop the
// store from setting up its own schema next to it.
TEST(HistoryStore, AnEmptyDatabaseOfVersionZeroIsMigrated)
{
    TempFolder folder;
    const QString path = folder.file(QString::fromLatin1(kHistoryFileName));
    {
        OtherConnection other(path);
        other.query(QStringLiteral("CREATE TABLE unrelated (x)"));
    }
    HistoryStore store(path);
    ASSERT_TRUE(store.append(pictureMessageEntry())) << store.errorText().toStdString();
    EXPECT_EQ(store.entries().size(), 1);
}

TEST(HistoryStore, ALockedDatabaseFailsAtOnceAndIsWrittenOnceFree)
{
    TempFolder folder;
    const QString path = folder.file(QString::fromLatin1(kHistoryFileName));
    HistoryStore store(path);
    ASSERT_TRUE(store.append(failedTextEntry()));
    {
        OtherConnection other(path);
        // The open exclusive transaction with an uncommitted insert holds the write lock while the
        // store tries to append.
        other.query(QStringLiteral("BEGIN EXCLUSIVE"));
        other.query(QStringLiteral("INSERT INTO transmissions (ended_at, kind, recipient_name, recipient_number,"
                                   " message_text, ringtone_title, rtttl, operator_code, outcome, status,"
                                   " transfer_error) VALUES ('', 'text', '', '', '', '', '', '', 'sent', '', '')"));
        EXPECT_FALSE(store.append(failedTextEntry()));
        EXPECT_TRUE(store.errorText().contains(QStringLiteral("locked"), Qt::CaseInsensitive))
            << store.errorText().toStdString();
        other.query(QStringLiteral("ROLLBACK"));
    }
    // After the rollback the other insert is gone, so the count is 2: the first append and this
    // one.
    EXPECT_TRUE(store.append(failedTextEntry())) << store.errorText().toStdString();
    EXPECT_EQ(store.entries().size(), 2);
}

TEST(HistoryStore, AFolderThatCannotHoldTheFileFails)
{
    TempFolder folder;
    // The parent folder "missing" does not exist; the store must fail and must not create it.
    HistoryStore store(folder.file(QStringLiteral("missing/") + QString::fromLatin1(kHistoryFileName)));
    EXPECT_FALSE(store.append(failedTextEntry()));
    EXPECT_FALSE(store.errorText().isEmpty());
    EXPECT_FALSE(QDir(folder.file(QStringLiteral("missing"))).exists());
}

// The history module cannot be loaded: every call fails as with an unusable
// file, saying which module and why, and no file is created.
struct UnloadableModuleCase
{
    const char *name;
    // The module file to load, made in folder when need be.
    std::function<QString(const TempFolder &folder)> module;
    const char *reason; // the loader's, part of errorText()
};

class UnloadableModule : public ::testing::TestWithParam<UnloadableModuleCase>
{
};

// The module path is the second constructor argument. open() must fail, and errorText must start
// with the history path, the module and a fixed phrase, followed by the loader's own reason.
TEST_P(UnloadableModule, FailsEveryCallAndCreatesNoFile)
{
    const UnloadableModuleCase &c = GetParam();
    TempFolder folder;
    const QString module = c.module(folder);
    const QString path = folder.file(QString::fromLatin1(kHistoryFileName));
    HistoryStore store(path, module);
    EXPECT_FALSE(store.open());
    EXPECT_FALSE(store.isOpen());
    const QString error = store.errorText();
    EXPECT_TRUE(error.startsWith(path + QStringLiteral(": Pelmora's history module (") + module +
                                 QStringLiteral(") could not be loaded: ")))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromLatin1(c.reason))) << error.toStdString();
    // Asked again, it fails again the same way.
    EXPECT_FALSE(store.append(failedTextEntry()));
    EXPECT_FALSE(store.updateResult(1, failedTextEntry().result));
    EXPECT_FALSE(store.remove(1));
    EXPECT_TRUE(store.entries().isEmpty());
    // After append, updateResult, remove and entries the text is still the first error, so later
    // failures keep the original reason.
    EXPECT_EQ(store.errorText(), error);
    // No history file is created when the module cannot load.
    EXPECT_FALSE(QFileInfo::exists(path));
}

// missing has no file at the path; notALibrary puts noise under a library name, which the loader
// rejects with "ELF" in its message; anotherModule is a real library beside the test binary that
// lacks the named entry point.
INSTANTIATE_TEST_SUITE_P(
    Modules, UnloadableModule,
    ::testing::Values(
        UnloadableModuleCase{"missing",
                             [](const TempFolder &folder) { return folder.file(QStringLiteral("libpelmora_history.so")); },
                             "No such file"},
        UnloadableModuleCase{"notALibrary",
                             [](const TempFolder &folder) {
                                 folder.write(QStringLiteral("libpelmora_history.so"), noise());
                                 return folder.file(QStringLiteral("libpelmora_history.so"));
                             },
                             "ELF"},
        // A library, but another module: no history entry point in it.
        UnloadableModuleCase{"anotherModule",
                             [](const TempFolder &) {
                                 return QCoreApplication::applicationDirPath() + QStringLiteral("/libpelmora_network.so");
                             },
                             "pelmoraCreateHistoryDatabase"}),
    [](const auto &row) { return std::string(row.param.name); });

// The module is loaded at the first open(), which the window's thread and a
// pool thread may reach at the same moment: each history opens and writes.
TEST(HistoryStore, HistoriesOpenedOnSeveralThreadsAtOnceAllWrite)
{
    TempFolder folder;
    constexpr int kThreads = 6;
    // One slot per thread; each thread writes only its own index, so the slots need no lock.
    std::array<std::optional<qint64>, kThreads> written;
    QThreadPool pool;
    pool.setMaxThreadCount(kThreads);
    for (int i = 0; i < kThreads; ++i) {
        pool.start([&folder, &written, i] {
            // Each thread opens its own new file, so its first append must return id 1.
            HistoryStore store(folder.file(QStringLiteral("history-%1.sqlite").arg(i)));
            written[static_cast<std::size_t>(i)] = store.append(failedTextEntry());
        });
    }
    // Meanwhile the window's thread starts preparing a file that does not exist and appends to its
    // own history, so these calls race for the first module load too.
    prepareHistoryInBackground(folder.file(QStringLiteral("prepared.sqlite")));
    HistoryStore store(folder.file(QString::fromLatin1(kHistoryFileName)));
    EXPECT_EQ(store.append(pictureMessageEntry()), 1) << store.errorText().toStdString();
    pool.waitForDone();
    backgroundPool().waitForDone();
    for (std::size_t i = 0; i < written.size(); ++i)
        EXPECT_EQ(written[i], 1) << "history " << i;
    // Preparing must not create a file that was not there.
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("prepared.sqlite"))));
}

// Every kind and every outcome maps to a name and back; two names are fixed as "logo" and
// "picture", and an unknown name such as "fax" gives no kind.
TEST(HistoryStore, NamesOfKindsAndOutcomesGoBothWays)
{
    for (SendKind kind : {SendKind::Text, SendKind::Flash, SendKind::Ringtone, SendKind::OperatorLogo,
                          SendKind::GroupGraphic, SendKind::PictureMessage})
        EXPECT_EQ(sendKindFromName(sendKindName(kind)), kind);
    EXPECT_EQ(sendKindName(SendKind::OperatorLogo), QStringLiteral("logo"));
    EXPECT_EQ(sendKindName(SendKind::PictureMessage), QStringLiteral("picture"));
    for (TransmissionOutcome outcome : {TransmissionOutcome::Sent, TransmissionOutcome::Refused,
                                        TransmissionOutcome::NoResponse, TransmissionOutcome::TransferError,
                                        TransmissionOutcome::Cancelled})
        EXPECT_EQ(outcomeFromName(outcomeName(outcome)), outcome);
    EXPECT_FALSE(sendKindFromName(QStringLiteral("fax")));
}

} // namespace
