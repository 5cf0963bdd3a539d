#pragma once

#include "history/history_store.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <optional>

namespace pelmora {

// The history as a table for the History window, newest first.
class HistoryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { TimeColumn, KindColumn, RecipientColumn, MessageColumn, OutcomeColumn, StatusColumn,
                  BalanceColumn, ColumnCount };

    explicit HistoryModel(HistoryStore &store, QObject *parent = nullptr);

    // Reads the newest HistoryStore::kDefaultLimit entries again.
    void reload();
    const HistoryEntry &entry(int row) const { return m_entries.at(row); }
    const QList<HistoryEntry> &entries() const { return m_entries; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    HistoryStore &m_store;
    QList<HistoryEntry> m_entries;
};

// "Text", "Flash", "Ringtone", "Operator logo", "Group graphic", "Picture message".
QString sendKindCaption(SendKind kind);
// "Sent", "Refused", "No response", "Transfer error", "Cancelled".
QString outcomeCaption(TransmissionOutcome outcome);

// The History window's search and filters over a HistoryModel.
class HistoryFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // Matched, letter case aside, against the recipient's name and number
    // and the message's text and ringtone title.
    void setSearchText(const QString &text);
    void setKind(std::optional<SendKind> kind);
    void setOutcome(std::optional<TransmissionOutcome> outcome);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString m_search;
    std::optional<SendKind> m_kind;
    std::optional<TransmissionOutcome> m_outcome;
};

// The entries as CSV (RFC 4180: UTF-8, CR LF, every field quoted), one row
// each after a header row; pictures are left out. A field that a spreadsheet
// would run as a formula (it begins with "=", "+", "-" or "@" and is not a
// number) gets a leading "'".
QByteArray historyCsv(const QList<HistoryEntry> &entries);

} // namespace pelmora
