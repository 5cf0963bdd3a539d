#include "history/history_store.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThreadPool>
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
    return text ? QVariant(*text) : QVariant(QMetaType::fromType<QString>());
}

std::optional<QString> textOrNothing(const QVariant &value)
{
    return value.isNull() ? std::nullopt : std::optional<QString>(value.toString());
}

QByteArray pngOf(const QImage &image)
{
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_Mono).save(&buffer, "PNG");
    return png;
}

QString uniqueConnectionName()
{
    static std::atomic<int> next{0};
    return QStringLiteral("pelmora-history-") + QString::number(next++);
}

} // namespace

HistoryStore::HistoryStore(const QString &path)
    : m_path(path)
    , m_connection(uniqueConnectionName())
{
}

HistoryStore::~HistoryStore()
{
    close();
}

void HistoryStore::close()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isOpen())
            db.close();
    }
    if (QSqlDatabase::contains(m_connection))
        QSqlDatabase::removeDatabase(m_connection);
    m_open = false;
}

bool HistoryStore::fail(const QString &what, const QString &reason)
{
    // The connection goes at the next open(), once no query of it is left.
    m_error = what + QStringLiteral(": ") + reason;
    m_open = false;
    return false;
}

bool HistoryStore::open()
{
    if (m_open)
        return true;
    close();
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        return fail(m_path, QStringLiteral("the SQLite driver of Qt SQL is not installed"));

    // Created owner-only before SQLite opens it; its -wal and -shm files take
    // the same mode from it.
    if (!QFileInfo::exists(m_path)) {
        QFile file(m_path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return fail(m_path, file.errorString());
    }
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(m_path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=") + QString::number(kBusyTimeoutMs));
        if (!db.open())
            return fail(m_path, db.lastError().text());
        QSqlQuery query(db);
        // The first statement reads the file: a damaged one fails here.
        if (!query.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !query.next())
            return fail(m_path, query.lastError().text());
        if (query.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
            return fail(m_path, QStringLiteral("cannot use write-ahead logging"));
        query.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    }
    m_open = true;
    if (!migrate())
        return false;
    m_error.clear();
    return true;
}

bool HistoryStore::migrate()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return fail(m_path, query.lastError().text());
    const int version = query.value(0).toInt();
    query.finish();
    if (version > kSchemaVersion)
        return fail(m_path, QStringLiteral("written by a newer Pelmora (schema %1)").arg(version));
    if (version == kSchemaVersion)
        return true;
    if (!db.transaction())
        return fail(m_path, db.lastError().text());
    for (qsizetype step = version; step < migrations().size(); ++step) {
        for (const QString &statement : migrations().at(step)) {
            if (!query.exec(statement)) {
                const QString reason = query.lastError().text();
                db.rollback();
                return fail(m_path, reason);
            }
        }
    }
    if (!query.exec(QStringLiteral("PRAGMA user_version=") + QString::number(kSchemaVersion)) || !db.commit()) {
        const QString reason = query.lastError().text() + db.lastError().text();
        db.rollback();
        return fail(m_path, reason);
    }
    return true;
}

std::optional<qint64> HistoryStore::append(const HistoryEntry &entry)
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
    const OutgoingMessage &m = entry.message;
    const TransmissionResult &r = entry.result;
    const QByteArray png = pngOf(m.picture);
    query.addBindValue(entry.time.toUTC().toString(Qt::ISODateWithMs));
    query.addBindValue(sendKindName(m.kind));
    query.addBindValue(m.recipientName);
    query.addBindValue(m.recipientNumber);
    query.addBindValue(m.text);
    query.addBindValue(m.ringtoneTitle);
    query.addBindValue(m.rtttl);
    query.addBindValue(png.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(png));
    query.addBindValue(m.operatorCode);
    query.addBindValue(outcomeName(r.outcome));
    query.addBindValue(r.status);
    // A reply without a code (no comma in it) is a reply all the same.
    query.addBindValue(r.replied);
    query.addBindValue(r.replyCode);
    query.addBindValue(nullableText(r.balance));
    query.addBindValue(r.transferError);
    if (!query.exec()) {
        fail(m_path, query.lastError().text());
        return std::nullopt;
    }
    return query.lastInsertId().toLongLong();
}

bool HistoryStore::updateResult(qint64 id, const TransmissionResult &result)
{
    if (!open())
        return false;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("UPDATE transmissions SET outcome = ?, status = ifnull(?, ''),"
                                 " reply_code = CASE WHEN ? THEN ifnull(?, '') END, balance = ?,"
                                 " transfer_error = ifnull(?, '') WHERE id = ?"));
    query.addBindValue(outcomeName(result.outcome));
    query.addBindValue(result.status);
    query.addBindValue(result.replied);
    query.addBindValue(result.replyCode);
    query.addBindValue(nullableText(result.balance));
    query.addBindValue(result.transferError);
    query.addBindValue(id);
    if (!query.exec())
        return fail(m_path, query.lastError().text());
    return query.numRowsAffected() == 1;
}

bool HistoryStore::remove(qint64 id)
{
    if (!open())
        return false;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("DELETE FROM transmissions WHERE id = ?"));
    query.addBindValue(id);
    if (!query.exec())
        return fail(m_path, query.lastError().text());
    return query.numRowsAffected() == 1;
}

QList<HistoryEntry> HistoryStore::entries(int limit)
{
    QList<HistoryEntry> list;
    if (!open())
        return list;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral(
        "SELECT id, ended_at, kind, recipient_name, recipient_number, message_text, ringtone_title, rtttl,"
        " picture_png, operator_code, outcome, status, reply_code, balance, transfer_error"
        " FROM transmissions ORDER BY id DESC LIMIT ?"));
    query.addBindValue(limit);
    if (!query.exec()) {
        fail(m_path, query.lastError().text());
        return list;
    }
    while (query.next()) {
        HistoryEntry entry;
        entry.id = query.value(0).toLongLong();
        entry.time = QDateTime::fromString(query.value(1).toString(), Qt::ISODateWithMs);
        OutgoingMessage &m = entry.message;
        m.kind = sendKindFromName(query.value(2).toString()).value_or(SendKind::Text);
        m.recipientName = query.value(3).toString();
        m.recipientNumber = query.value(4).toString();
        m.text = query.value(5).toString();
        m.ringtoneTitle = query.value(6).toString();
        m.rtttl = query.value(7).toString();
        if (const QByteArray png = query.value(8).toByteArray(); !png.isEmpty())
            m.picture = QImage::fromData(png, "PNG");
        m.operatorCode = query.value(9).toString();
        TransmissionResult &r = entry.result;
        r.kind = messageKindOf(m.kind);
        r.outcome = outcomeFromName(query.value(10).toString()).value_or(TransmissionOutcome::NoResponse);
        r.status = query.value(11).toString();
        r.replied = !query.value(12).isNull();
        r.replyCode = query.value(12).toString();
        r.balance = textOrNothing(query.value(13));
        r.transferError = query.value(14).toString();
        list << entry;
    }
    return list;
}

void prepareHistoryInBackground(const QString &path)
{
    QThreadPool::globalInstance()->start([path] {
        if (QFileInfo::exists(path)) {
            HistoryStore store(path);
            store.open();
            return;
        }
        const QString connection = uniqueConnectionName();
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        QSqlDatabase::removeDatabase(connection);
    });
}

} // namespace pelmora
