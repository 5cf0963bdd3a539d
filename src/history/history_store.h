#pragma once

#include "history/history_module.h"
#include "history/outgoing_message.h"
#include "history/transmission_watcher.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace pelmora {

inline constexpr auto kHistoryFileName = "history.sqlite";
// Added to the status line when a transmission could not be recorded.
inline constexpr auto kHistoryNotWrittenSuffix = " (history not written)";

// One transmission of a message to one recipient, recorded when it ended.
struct HistoryEntry
{
    qint64 id = 0;
    QDateTime time; // UTC
    OutgoingMessage message;
    TransmissionResult result;
};

// The history of sent messages: an SQLite database in the data folder
// (WAL, readable by its owner only), shared by the window and pelmora-cli.
// Nothing here may stop a send: a file that cannot be opened or written
// (locked, damaged, a newer schema, a full disk) only makes the calls fail,
// with the reason in errorText(), and is left as it is.
// The SQL is done by a HistoryDatabase from the history module, loaded at the
// first open() (once per process, never unloaded), so a program maps Qt SQL
// only once it uses its history; a module that cannot be loaded fails the
// calls as an unusable file does.
class HistoryStore
{
public:
    // PRAGMA user_version of a database brought up to date.
    static constexpr int kSchemaVersion = kHistorySchemaVersion;
    // Most entries entries() returns at once.
    static constexpr int kDefaultLimit = 1000;

    explicit HistoryStore(const QString &path);
    // The same over the history module at modulePath instead of Pelmora's own.
    HistoryStore(const QString &path, const QString &modulePath);
    // The same over a database implementation linked into the program.
    HistoryStore(const QString &path, CreateHistoryDatabase createDatabase);
    ~HistoryStore();
    HistoryStore(const HistoryStore &) = delete;
    HistoryStore &operator=(const HistoryStore &) = delete;

    QString path() const { return m_path; }
    // Opens the database, creating it owner-only and migrating its schema.
    // Opened once; after a failure each call tries again.
    bool open();
    bool isOpen() const;
    QString errorText() const;

    // The new entry's id, or nothing when it could not be written.
    std::optional<qint64> append(const HistoryEntry &entry);
    // A reply that came after the entry's time-out.
    bool updateResult(qint64 id, const TransmissionResult &result);
    bool remove(qint64 id);
    // Newest first.
    QList<HistoryEntry> entries(int limit = kDefaultLimit);

private:
    // The database of the file, created at the first call; null when the
    // history module cannot be loaded (m_error says why).
    HistoryDatabase *database();

    QString m_path;
    QString m_modulePath; // empty until the first open: Pelmora's own module
    CreateHistoryDatabase m_createDatabase = nullptr; // linked in, or once the module is loaded
    std::unique_ptr<HistoryDatabase> m_database;
    QString m_error;
};

// Loads the history module and the database driver on a pool thread and,
// when the file exists, opens
// it there once (migrating it as a first write would), so the first entry
// written on the window's thread waits for neither. Creates no file.
void prepareHistoryInBackground(const QString &path);

} // namespace pelmora
