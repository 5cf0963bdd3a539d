#include "history/sqlite_history_database.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <atomic>

namespace pelmora {

namespace {

// A writer holds the lock for milliseconds; waiting longer would hold up the
// window's thread, and the send goes on without its entry anyway.
constexpr int kBusyTimeoutMs = 100;

// Each schema version's statements, in order; a database at version n runs
// those after its n-th.
const QList<QStringList> &migrations()
{
    // Built once on first use. Index i holds the statements that bring a database from version i
    // to version i+1.
    static const QList<QStringList> steps = {
        // 1: one row per transmission of a message to one recipient.
        {QStringLiteral("CREATE TABLE transmissions ("
                        " id INTEGER PRIMARY KEY,"
                        " ended_at TEXT NOT NULL,"          // UTC, ISO 8601 with milliseconds
                        " kind TEXT NOT NULL,"              // sendKindName
                        " recipient_name TEXT NOT NULL,"
                        " recipient_number TEXT NOT NULL,"  // field N as sent
                        " message_text TEXT NOT NULL,"
                        " ringtone_title TEXT NOT NULL,"
                        " rtttl TEXT NOT NULL,"
                        " picture_png BLOB,"
                        " operator_code TEXT NOT NULL,"
                        " outcome TEXT NOT NULL,"           // outcomeName
                        " status TEXT NOT NULL,"
                        " reply_code TEXT,"                 // NULL without a reply
                        " balance TEXT,"                    // the reply's balance field
                        " transfer_error TEXT NOT NULL)"),
         QStringLiteral("CREATE INDEX transmissions_by_recipient ON transmissions (recipient_number)")},
    };
    return steps;
}

QVariant nullableText(const std::optional<QString> &text)
{
    // A null QVariant typed as QString binds as SQL NULL, which is what the nullable balance
    // column gets for no balance.
    return text ? QVariant(*text) : QVariant(QMetaType::fromType<QString>());
}

// A result's columns, in the order the insert and the update both take them.
void bindResult(QSqlQuery &query, const HistoryResultRow &result)
{
    // Binds six values: outcome, status, the replied flag, reply code, balance, transfer error.
    // Both statements use them in this order, so their placeholders must keep it.
    query.addBindValue(result.outcome);
    query.addBindValue(result.status);
    // A reply without a code (no comma in it) is a reply all the same.
    query.addBindValue(result.replied);
    query.addBindValue(result.replyCode);
    query.addBindValue(nullableText(result.balance));
    query.addBindValue(result.transferError);
}

std::optional<QString> textOrNothing(const QVariant &value)
{
    // SQL NULL reads back as no value, while empty text stays an empty string.
    return value.isNull() ? std::nullopt : std::optional<QString>(value.toString());
}

QString uniqueConnectionName(const void *owner)
{
    // The address keeps names apart when a program holds two copies of this
    // code (the module and one linked in), each with its own counter.
    static std::atomic<int> next{0};
    // Yields "pelmora-history-<owner address in hex>-<counter>". The counter keeps apart two
    // objects created at the same address one after the other.
    return QStringLiteral("pelmora-history-%1-%2")
        .arg(reinterpret_cast<quintptr>(owner), 0, 16)
        .arg(next++);
}

class SqliteHistoryDatabase final : public HistoryDatabase
{
public:
    // The name is fixed for the object's life. Each reopen reuses it after close() has removed the
    // old connection.
    explicit SqliteHistoryDatabase(const QString &path)
        : m_path(path)
        , m_connection(uniqueConnectionName(this))
    {
    }
    // Removing the connection at destruction lets a later object reuse the address without a clash
    // with a stale name.
    ~SqliteHistoryDatabase() override { close(); }
    SqliteHistoryDatabase(const SqliteHistoryDatabase &) = delete;
    SqliteHistoryDatabase &operator=(const SqliteHistoryDatabase &) = delete;

    bool open() override;
    bool isOpen() const override { return m_open; }
    QString errorText() const override { return m_error; }
    std::optional<qint64> append(const HistoryRow &row) override;
    bool updateResult(qint64 id, const HistoryResultRow &result) override;
    bool remove(qint64 id) override;
    QList<HistoryRow> entries(int limit) override;
    void prepare() override;

private:
    bool fail(const QString &what, const QString &reason);
    bool migrate();
    void close();

    QString m_path;
    QString m_connection;
    QString m_error;
    bool m_open = false;
};

void SqliteHistoryDatabase::close()
{
    {
        // Passing false only looks the connection up and never opens it.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isOpen())
            db.close();
    }
    // Guarded because the connection exists only after a first open() got as far as addDatabase.
    if (QSqlDatabase::contains(m_connection))
        QSqlDatabase::removeDatabase(m_connection);
    m_open = false;
}

bool SqliteHistoryDatabase::fail(const QString &what, const QString &reason)
{
    // The connection goes at the next open(), once no query of it is left.
    m_error = what + QStringLiteral(": ") + reason;
    m_open = false;
    return false;
}

bool SqliteHistoryDatabase::open()
{
    if (m_open)
        return true;
    // Clears the connection a failed earlier open() left behind, so addDatabase does not meet a
    // name already in use.
    close();
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        return fail(m_path, QStringLiteral("the SQLite driver of Qt SQL is not installed"));

    // Created owner-only before SQLite opens it; its -wal and -shm files take
    // the same mode from it.
    if (!QFileInfo::exists(m_path)) {
        QFile file(m_path);
        // NewOnly fails if the file appeared since the check, instead of changing a file someone
        // else just made.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return fail(m_path, file.errorString());
    }
    // Also tightens the mode of a file that already existed.
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(m_path);
        // A locked file makes a statement wait at most 100 ms before it fails.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=") + QString::number(kBusyTimeoutMs));
        if (!db.open())
            return fail(m_path, db.lastError().text());
        QSqlQuery query(db);
        // The first statement reads the file: a damaged one fails here.
        if (!query.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !query.next())
            return fail(m_path, query.lastError().text());
        if (query.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
            return fail(m_path, QStringLiteral("cannot use write-ahead logging"));
        // Its result is not checked; the database stays usable whatever the synchronous setting
        // turns out to be.
        query.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    }
    // Set before migrate(), whose fail() clears it again, so a database with a failed migration
    // counts as closed.
    m_open = true;
    if (!migrate())
        return false;
    m_error.clear();
    return true;
}

bool SqliteHistoryDatabase::migrate()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return fail(m_path, query.lastError().text());
    const int version = query.value(0).toInt();
    // Releases the read before the transaction starts on the same connection.
    query.finish();
    // A newer file is refused untouched, so this code never writes into a schema it does not know.
    if (version > kHistorySchemaVersion)
        return fail(m_path, QStringLiteral("written by a newer Pelmora (schema %1)").arg(version));
    if (version == kHistorySchemaVersion)
        return true;
    if (!db.transaction())
        return fail(m_path, db.lastError().text());
    // Starts at the file's own version. A new file at version 0 runs every step; a file at version
    // 1 runs none.
    for (qsizetype step = version; step < migrations().size(); ++step) {
        for (const QString &statement : migrations().at(step)) {
            if (!query.exec(statement)) {
                const QString reason = query.lastError().text();
                db.rollback();
                return fail(m_path, reason);
            }
        }
    }
    // user_version is set inside the same transaction, so a file ends up with either every new
    // table and its version or neither.
    if (!query.exec(QStringLiteral("PRAGMA user_version=") + QString::number(kHistorySchemaVersion)) || !db.commit()) {
        const QString reason = query.lastError().text() + db.lastError().text();
        db.rollback();
        return fail(m_path, reason);
    }
    return true;
}

std::optional<qint64> SqliteHistoryDatabase::append(const HistoryRow &row)
{
    if (!open())
        return std::nullopt;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral(
        "INSERT INTO transmissions (ended_at, kind, recipient_name, recipient_number, message_text,"
        " ringtone_title, rtttl, picture_png, operator_code, outcome, status, reply_code, balance, transfer_error)"
        // A null QString binds as NULL: ifnull keeps the text columns text.
        " VALUES (?, ?, ifnull(?, ''), ifnull(?, ''), ifnull(?, ''), ifnull(?, ''), ifnull(?, ''), ?,"
        " ifnull(?, ''), ?, ifnull(?, ''), CASE WHEN ? THEN ifnull(?, '') END, ?, ifnull(?, ''))"));
    // Thirteen row values, then six result values, bound in the order of the insert's
    // placeholders.
    query.addBindValue(row.endedAt);
    query.addBindValue(row.kind);
    query.addBindValue(row.recipientName);
    query.addBindValue(row.recipientNumber);
    query.addBindValue(row.messageText);
    query.addBindValue(row.ringtoneTitle);
    query.addBindValue(row.rtttl);
    // An empty picture binds as a NULL BLOB rather than as zero bytes.
    query.addBindValue(row.picturePng.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(row.picturePng));
    query.addBindValue(row.operatorCode);
    bindResult(query, row.result);
    if (!query.exec()) {
        // fail() also marks the database closed, so the next call reopens it from scratch.
        fail(m_path, query.lastError().text());
        return std::nullopt;
    }
    // The id SQLite gave the new row, as the primary key of the inserted line.
    return query.lastInsertId().toLongLong();
}

bool SqliteHistoryDatabase::updateResult(qint64 id, const HistoryResultRow &result)
{
    if (!open())
        return false;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("UPDATE transmissions SET outcome = ?, status = ifnull(?, ''),"
                                 " reply_code = CASE WHEN ? THEN ifnull(?, '') END, balance = ?,"
                                 " transfer_error = ifnull(?, '') WHERE id = ?"));
    bindResult(query, result);
    query.addBindValue(id);
    if (!query.exec())
        return fail(m_path, query.lastError().text());
    // Zero rows changed, such as an id already deleted, returns false without recording any
    // reason, so errorText() keeps its older text.
    return query.numRowsAffected() == 1;
}

bool SqliteHistoryDatabase::remove(qint64 id)
{
    if (!open())
        return false;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("DELETE FROM transmissions WHERE id = ?"));
    query.addBindValue(id);
    if (!query.exec())
        return fail(m_path, query.lastError().text());
    // As in updateResult, a missing id returns false with no new error text.
    return query.numRowsAffected() == 1;
}

QList<HistoryRow> SqliteHistoryDatabase::entries(int limit)
{
    QList<HistoryRow> list;
    if (!open())
        return list;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    // Rows are read once in order, so the query need not keep earlier rows.
    query.setForwardOnly(true);
    query.prepare(QStringLiteral(
        "SELECT id, ended_at, kind, recipient_name, recipient_number, message_text, ringtone_title, rtttl,"
        " picture_png, operator_code, outcome, status, reply_code, balance, transfer_error"
        " FROM transmissions ORDER BY id DESC LIMIT ?"));
    // Highest ids come first, which is insertion order reversed, so newest first; at most limit
    // rows are returned.
    query.addBindValue(limit);
    if (!query.exec()) {
        fail(m_path, query.lastError().text());
        return list;
    }
    while (query.next()) {
        HistoryRow row;
        row.id = query.value(0).toLongLong();
        row.endedAt = query.value(1).toString();
        row.kind = query.value(2).toString();
        row.recipientName = query.value(3).toString();
        row.recipientNumber = query.value(4).toString();
        row.messageText = query.value(5).toString();
        row.ringtoneTitle = query.value(6).toString();
        row.rtttl = query.value(7).toString();
        row.picturePng = query.value(8).toByteArray();
        row.operatorCode = query.value(9).toString();
        HistoryResultRow &r = row.result;
        r.outcome = query.value(10).toString();
        r.status = query.value(11).toString();
        // The insert stores NULL in reply_code when there was no reply. NULL therefore means not
        // replied, while an empty code still counts as a reply.
        r.replied = !query.value(12).isNull();
        r.replyCode = query.value(12).toString();
        r.balance = textOrNothing(query.value(13));
        r.transferError = query.value(14).toString();
        list << row;
    }
    return list;
}

void SqliteHistoryDatabase::prepare()
{
    // An existing file is opened here once, which also migrates it. Nothing is kept open beyond
    // this object's life.
    if (QFileInfo::exists(m_path)) {
        open();
        return;
    }
    // Only the driver: a connection that is never opened loads it.
    const QString connection = uniqueConnectionName(this) + QStringLiteral("-driver");
    // The returned handle is discarded at once, so nothing holds the connection when it is
    // removed.
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    QSqlDatabase::removeDatabase(connection);
}

} // namespace

// The object is returned unopened and the caller owns it; its first call opens the file.
HistoryDatabase *createSqliteHistoryDatabase(const QString &path)
{
    return new SqliteHistoryDatabase(path);
}

} // namespace pelmora
