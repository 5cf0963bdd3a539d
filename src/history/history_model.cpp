/*
 * Shows the stored history in the History window and writes it out as CSV. HistoryModel copies the
 * entries from the HistoryStore on reload and answers views from that copy. Each column gets a
 * display string; the message column also gets a picture as decoration and the whole text or RTTTL
 * as a tooltip. HistoryFilter sits over the model and hides rows by kind, outcome and a
 * case-insensitive search, filtering again whenever one of these changes. historyCsv works on any
 * list of entries, apart from the model, and quotes every field through csvField.
 */
#include "history/history_model.h"

#include <QLocale>

namespace pelmora {

QString sendKindCaption(SendKind kind)
{
    switch (kind) {
    case SendKind::Text:
        return QObject::tr("Text");
    case SendKind::Flash:
        return QObject::tr("Flash");
    case SendKind::Ringtone:
        return QObject::tr("Ringtone");
    case SendKind::OperatorLogo:
        return QObject::tr("Operator logo");
    case SendKind::GroupGraphic:
        return QObject::tr("Group graphic");
    // PictureMessage, and any value outside the enum, take the last caption.
    case SendKind::PictureMessage:
        break;
    }
    return QObject::tr("Picture message");
}

QString outcomeCaption(TransmissionOutcome outcome)
{
    switch (outcome) {
    case TransmissionOutcome::Sent:
        return QObject::tr("Sent");
    case TransmissionOutcome::Refused:
        return QObject::tr("Refused");
    case TransmissionOutcome::NoResponse:
        return QObject::tr("No response");
    case TransmissionOutcome::TransferError:
        return QObject::tr("Transfer error");
    // Cancelled, and any unlisted value, fall through to the final caption.
    case TransmissionOutcome::Cancelled:
        break;
    }
    return QObject::tr("Cancelled");
}

namespace {

QString recipientText(const OutgoingMessage &message)
{
    // A phone-book recipient is shown as "Name (number)"; a number typed in is shown alone.
    if (message.recipientName.isEmpty())
        return message.recipientNumber;
    return message.recipientName + QStringLiteral(" (") + message.recipientNumber + u')';
}

QString messageText(const OutgoingMessage &message)
{
    switch (message.kind) {
    case SendKind::Ringtone:
        return message.ringtoneTitle;
    case SendKind::OperatorLogo:
        // Operator logos have no text, so the operator code stands in the cell.
        return QObject::tr("Picture for operator %1").arg(message.operatorCode);
    case SendKind::GroupGraphic:
        return QObject::tr("Picture");
    case SendKind::Text:
    case SendKind::Flash:
    case SendKind::PictureMessage:
        break;
    }
    // One line in the table; the whole text is in the tooltip.
    QString text = message.text;
    text.replace(u'\n', u' ');
    return text;
}

} // namespace

HistoryModel::HistoryModel(HistoryStore &store, QObject *parent)
    : QAbstractTableModel(parent)
    , m_store(store)
{
}

void HistoryModel::reload()
{
    // The reset tells views and the filter that every row may have changed; m_entries may only be
    // swapped between begin and end.
    beginResetModel();
    m_entries = m_store.entries();
    endResetModel();
}

int HistoryModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent has no rows or columns, so views build no tree.
    return parent.isValid() ? 0 : int(m_entries.size());
}

int HistoryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HistoryModel::data(const QModelIndex &index, int role) const
{
    // The row is checked against the copy, which can be shorter than a stale index expects.
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const HistoryEntry &e = m_entries.at(index.row());
    // Only rows whose message carries a picture show an icon.
    if (role == Qt::DecorationRole && index.column() == MessageColumn && !e.message.picture.isNull())
        return e.message.picture;
    if (role == Qt::ToolTipRole && index.column() == MessageColumn)
        return e.message.kind == SendKind::Ringtone ? e.message.rtttl : e.message.text;
    // The accessible text is the display text, so a screen reader reads what the cell shows.
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    switch (index.column()) {
    case TimeColumn:
        // The time is shown in local time to the minute; seconds are dropped.
        return QLocale().toString(e.time.toLocalTime(), QStringLiteral("yyyy-MM-dd HH:mm"));
    case KindColumn:
        return sendKindCaption(e.message.kind);
    case RecipientColumn:
        return recipientText(e.message);
    case MessageColumn:
        return messageText(e.message);
    case OutcomeColumn:
        return outcomeCaption(e.result.outcome);
    case StatusColumn:
        return e.result.status.trimmed();
    case BalanceColumn:
        // An entry with no balance shows an empty cell.
        return e.result.balance.value_or(QString());
    default:
        return {};
    }
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The vertical header and other roles go to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case TimeColumn:
        return tr("Time");
    case KindColumn:
        return tr("Kind");
    case RecipientColumn:
        return tr("Recipient");
    case MessageColumn:
        return tr("Message");
    case OutcomeColumn:
        return tr("Outcome");
    case StatusColumn:
        return tr("Status");
    case BalanceColumn:
        return tr("Balance");
    default:
        return {};
    }
}

void HistoryFilter::setSearchText(const QString &text)
{
    // The search is trimmed, so a search of only blanks shows every row.
    m_search = text.trimmed();
    invalidateFilter();
}

void HistoryFilter::setKind(std::optional<SendKind> kind)
{
    m_kind = kind;
    invalidateFilter();
}

void HistoryFilter::setOutcome(std::optional<TransmissionOutcome> outcome)
{
    m_outcome = outcome;
    invalidateFilter();
}

bool HistoryFilter::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const auto *model = qobject_cast<const HistoryModel *>(sourceModel());
    // Over a source that is not a HistoryModel, every row is hidden.
    if (!model || sourceRow >= model->rowCount())
        return false;
    const HistoryEntry &e = model->entry(sourceRow);
    if (m_kind && e.message.kind != *m_kind)
        return false;
    if (m_outcome && e.result.outcome != *m_outcome)
        return false;
    if (m_search.isEmpty())
        return true;
    const OutgoingMessage &m = e.message;
    // Kind, outcome and status are not searched; only the two setters filter by kind and outcome.
    for (const QString *field : {&m.recipientName, &m.recipientNumber, &m.text, &m.ringtoneTitle}) {
        if (field->contains(m_search, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

namespace {

QString csvField(QString value)
{
    static const QString kFormulaStarts = QStringLiteral("=+-@");
    bool number = false;
    value.toDouble(&number);
    // A number such as "-5" stays as it is, while "=SUM(A1)" or "-abc" gets a leading "'".
    if (!value.isEmpty() && kFormulaStarts.contains(value.front()) && !number)
        value.prepend(u'\'');
    // Inner quotes are doubled: He said "hi" becomes "He said ""hi""".
    value.replace(u'"', QStringLiteral("\"\""));
    return u'"' + value + u'"';
}

} // namespace

QByteArray historyCsv(const QList<HistoryEntry> &entries)
{
    const QStringList header = {QStringLiteral("time"),          QStringLiteral("kind"),
                                QStringLiteral("recipient_name"), QStringLiteral("recipient_number"),
                                QStringLiteral("text"),           QStringLiteral("ringtone_title"),
                                QStringLiteral("rtttl"),          QStringLiteral("operator_code"),
                                QStringLiteral("outcome"),        QStringLiteral("status"),
                                QStringLiteral("reply_code"),     QStringLiteral("balance"),
                                QStringLiteral("transfer_error")};
    QString csv;
    const auto addRow = [&csv](const QStringList &fields) {
        QStringList quoted;
        for (const QString &field : fields)
            quoted << csvField(field);
        csv += quoted.join(u',') + QStringLiteral("\r\n");
    };
    addRow(header);
    for (const HistoryEntry &e : entries) {
        const OutgoingMessage &m = e.message;
        const TransmissionResult &r = e.result;
        // Times are written in UTC with milliseconds, so rows compare alike whatever the local
        // zone. Kind and outcome use sendKindName and outcomeName, not the translated captions the
        // table shows.
        addRow({e.time.toUTC().toString(Qt::ISODateWithMs), sendKindName(m.kind), m.recipientName, m.recipientNumber,
                m.text, m.ringtoneTitle, m.rtttl, m.operatorCode, outcomeName(r.outcome), r.status.trimmed(),
                r.replyCode, r.balance.value_or(QString()), r.transferError});
    }
    // The text is encoded as UTF-8 without a byte-order mark.
    return csv.toUtf8();
}

} // namespace pelmora
