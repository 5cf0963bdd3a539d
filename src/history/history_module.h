#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace pelmora {

// PRAGMA user_version of a history brought up to date.
inline constexpr int kHistorySchemaVersion = 1;

// How a transmission ended, as a row of the history holds it.
struct HistoryResultRow
{
    QString outcome; // outcomeName
    QString status;
    bool replied = false;
    QString replyCode; // stored only when replied
    std::optional<QString> balance;
    QString transferError;
};

// One row of the history: an entry as its columns hold it, as text and PNG,
// so the database code needs nothing but Qt Core and Qt SQL.
struct HistoryRow
{
    qint64 id = 0;
    QString endedAt; // UTC, ISO 8601 with milliseconds
    QString kind;    // sendKindName
    QString recipientName;
    QString recipientNumber;
    QString messageText;
    QString ringtoneTitle;
    QString rtttl;
    QByteArray picturePng; // empty without a picture
    QString operatorCode;
    HistoryResultRow result;
};

// The SQL side of a HistoryStore: one history file in SQLite through Qt SQL.
// It lives in the history module (libpelmora_history.so), which HistoryStore
// loads at its first open(), so the window starts without Qt SQL; pelmora-cli-full
// links it in. A plain interface, like the network module's: no QObject
// crosses into the module or back. Used on the thread that created it.
class HistoryDatabase
{
public:
    virtual ~HistoryDatabase() = default;

    // As HistoryStore's calls of the same names.
    virtual bool open() = 0;
    virtual bool isOpen() const = 0;
    // The last failure: "<file>: <reason>".
    virtual QString errorText() const = 0;
    // The new row's id, or nothing when it could not be written.
    virtual std::optional<qint64> append(const HistoryRow &row) = 0;
    virtual bool updateResult(qint64 id, const HistoryResultRow &result) = 0;
    virtual bool remove(qint64 id) = 0;
    // Newest first; empty when the file cannot be read.
    virtual QList<HistoryRow> entries(int limit) = 0;
    // Loads the SQLite driver and, when the file exists, opens it (migrating
    // it as a first write would); creates no file.
    virtual void prepare() = 0;
};

// The module's one entry point: the database of the history file at path,
// not opened yet; owned by the caller.
using CreateHistoryDatabase = HistoryDatabase *(*)(const QString &path);
inline constexpr auto kCreateHistoryDatabaseSymbol = "pelmoraCreateHistoryDatabase";
inline constexpr auto kHistoryModuleName = "libpelmora_history.so";

// Why a history cannot be used when the module cannot be loaded (%1: the
// module's file, %2: the loader's reason).
inline constexpr auto kNoHistoryModuleText = "Pelmora's history module (%1) could not be loaded: %2";

} // namespace pelmora
