/*
 * Turns HistoryEntry values (QDateTime, QImage, enums) into the module's plain HistoryRow of text
 * and PNG, and back again. It hands each call to a HistoryDatabase that database() creates on
 * first use. The factory is either given at construction or looked up in the history module. Once
 * found it is kept, and so is the database object, for the store's lifetime. Until a database
 * exists, errorText() reports the loading failure kept in m_error.
 */
#include "history/history_store.h"

#include "base/background_pool.h"
#include "base/module_path.h"

#include <QBuffer>
#include <QThreadPool>

namespace pelmora {

namespace {

// The module's factory, or the reason it cannot be had.
CreateHistoryDatabase historyFactory(const QString &module, QString *error)
{
    // A missing module or symbol leaves entry.function null. The error text is filled only when
    // the caller asked for it.
    const ModuleEntry entry = loadModuleEntry(module, kCreateHistoryDatabaseSymbol);
    if (!entry.function && error)
        *error = QString::fromLatin1(kNoHistoryModuleText).arg(module, entry.error);
    return reinterpret_cast<CreateHistoryDatabase>(entry.function);
}

QByteArray pngOf(const QImage &image)
{
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Converted to one bit per pixel before saving, so the stored PNG holds the picture as black
    // and white only.
    image.convertToFormat(QImage::Format_Mono).save(&buffer, "PNG");
    return png;
}

HistoryResultRow resultRowOf(const TransmissionResult &result)
{
    HistoryResultRow row;
    row.outcome = outcomeName(result.outcome);
    row.status = result.status;
    row.replied = result.replied;
    row.replyCode = result.replyCode;
    row.balance = result.balance;
    row.transferError = result.transferError;
    return row;
}

HistoryRow rowOf(const HistoryEntry &entry)
{
    const OutgoingMessage &m = entry.message;
    HistoryRow row;
    // Converted to UTC first, so entries written from different time zones sort and compare as
    // text alike.
    row.endedAt = entry.time.toUTC().toString(Qt::ISODateWithMs);
    row.kind = sendKindName(m.kind);
    row.recipientName = m.recipientName;
    row.recipientNumber = m.recipientNumber;
    row.messageText = m.text;
    row.ringtoneTitle = m.ringtoneTitle;
    row.rtttl = m.rtttl;
    row.picturePng = pngOf(m.picture);
    row.operatorCode = m.operatorCode;
    row.result = resultRowOf(entry.result);
    return row;
}

HistoryEntry entryOf(const HistoryRow &row)
{
    HistoryEntry entry;
    entry.id = row.id;
    entry.time = QDateTime::fromString(row.endedAt, Qt::ISODateWithMs);
    OutgoingMessage &m = entry.message;
    // An unknown stored kind name reads back as a text message rather than failing the whole list.
    m.kind = sendKindFromName(row.kind).value_or(SendKind::Text);
    m.recipientName = row.recipientName;
    m.recipientNumber = row.recipientNumber;
    m.text = row.messageText;
    m.ringtoneTitle = row.ringtoneTitle;
    m.rtttl = row.rtttl;
    if (!row.picturePng.isEmpty())
        m.picture = QImage::fromData(row.picturePng, "PNG");
    m.operatorCode = row.operatorCode;
    TransmissionResult &r = entry.result;
    // The transmission's kind is not stored. It is derived again from the message kind.
    r.kind = messageKindOf(m.kind);
    // An unknown stored outcome name reads back as NoResponse.
    r.outcome = outcomeFromName(row.result.outcome).value_or(TransmissionOutcome::NoResponse);
    r.status = row.result.status;
    r.replied = row.result.replied;
    r.replyCode = row.result.replyCode;
    r.balance = row.result.balance;
    r.transferError = row.result.transferError;
    return entry;
}

} // namespace

HistoryStore::HistoryStore(const QString &path)
    : m_path(path)
{
}

HistoryStore::HistoryStore(const QString &path, const QString &modulePath)
    : m_path(path)
    , m_modulePath(modulePath)
{
}

HistoryStore::HistoryStore(const QString &path, CreateHistoryDatabase createDatabase)
    : m_path(path)
    , m_createDatabase(createDatabase)
{
}

HistoryStore::~HistoryStore() = default;

HistoryDatabase *HistoryStore::database()
{
    if (m_database)
        return m_database.get();
    // Only the constructors taking a path or nothing reach this; a factory given directly skips
    // the module altogether.
    if (!m_createDatabase) {
        // Looked for at the first call, not while the window is being built.
        if (m_modulePath.isEmpty())
            m_modulePath = modulePath(QLatin1String(kHistoryModuleName));
        QString error;
        const CreateHistoryDatabase create = historyFactory(m_modulePath, &error);
        // Nothing is kept on failure except the reason, so every later call tries loading the
        // module again.
        if (!create) {
            m_error = m_path + QStringLiteral(": ") + error;
            return nullptr;
        }
        m_createDatabase = create;
    }
    // Reached once per store, since m_database is then set. A database that fails to open is still
    // kept, and it retries on its own calls.
    m_database.reset(m_createDatabase(m_path));
    m_error.clear();
    return m_database.get();
}

bool HistoryStore::open()
{
    HistoryDatabase *db = database();
    return db && db->open();
}

bool HistoryStore::isOpen() const
{
    // False while no database exists; it never triggers loading the module.
    return m_database && m_database->isOpen();
}

QString HistoryStore::errorText() const
{
    return m_database ? m_database->errorText() : m_error;
}

std::optional<qint64> HistoryStore::append(const HistoryEntry &entry)
{
    HistoryDatabase *db = database();
    if (!db)
        return std::nullopt;
    // The database is given a row with id 0; the id comes back from the insert.
    return db->append(rowOf(entry));
}

bool HistoryStore::updateResult(qint64 id, const TransmissionResult &result)
{
    HistoryDatabase *db = database();
    // False both when the module cannot be loaded and when no row has that id.
    return db && db->updateResult(id, resultRowOf(result));
}

bool HistoryStore::remove(qint64 id)
{
    HistoryDatabase *db = database();
    return db && db->remove(id);
}

// Conversion happens only for the rows the database returned, at most limit of them.
QList<HistoryEntry> HistoryStore::entries(int limit)
{
    QList<HistoryEntry> list;
    HistoryDatabase *db = database();
    if (!db)
        return list;
    const QList<HistoryRow> rows = db->entries(limit);
    list.reserve(rows.size());
    for (const HistoryRow &row : rows)
        list << entryOf(row);
    return list;
}

void prepareHistoryInBackground(const QString &path)
{
    // Where the module is, found on this thread: the program's folder is not
    // asked for from another one.
    const QString module = modulePath(QLatin1String(kHistoryModuleName));
    // The pool thread makes its own database object and destroys it at the end of the lambda. The
    // store's object on the window's thread is never touched here.
    backgroundPool().start([path, module] {
        const CreateHistoryDatabase createDatabase = historyFactory(module, nullptr);
        // A module that cannot be loaded is silently skipped here; the store reports it later, at
        // its own first call.
        if (!createDatabase)
            return;
        const std::unique_ptr<HistoryDatabase> database(createDatabase(path));
        database->prepare();
    });
}

} // namespace pelmora
