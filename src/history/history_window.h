#pragma once

#include "history/history_store.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace pelmora {

class HistoryFilter;
class HistoryModel;
class Prompter;

// File > History...: the sent messages, newest first, with a search by
// recipient or text and filters by kind and outcome. "Send again" and
// "Edit" are the window's to carry out (signals); "Delete" and
// "Export CSV..." work on the history itself.
class HistoryWindow : public QWidget
{
    Q_OBJECT

public:
    HistoryWindow(HistoryStore &store, Prompter &prompter, QWidget *parent = nullptr);

    // Reads the history again, keeping the selected entry where it can.
    void reload();

    QTableView *table() const { return m_table; }
    std::optional<HistoryEntry> selectedEntry() const;

signals:
    void sendAgainRequested(const pelmora::HistoryEntry &entry);
    void editRequested(const pelmora::HistoryEntry &entry);

private:
    void applyFilters();
    void updateButtons();
    void deleteSelected();
    void exportCsv();

    HistoryStore &m_store;
    Prompter &m_prompter;
    HistoryModel *m_model;
    HistoryFilter *m_filter;
    QLineEdit *m_search;
    QComboBox *m_kind;
    QComboBox *m_outcome;
    QTableView *m_table;
    QPushButton *m_sendAgain;
    QPushButton *m_edit;
    QPushButton *m_delete;
    QPushButton *m_export;
};

inline constexpr auto kHistoryWindowTitle = "History";
inline constexpr auto kDeleteEntryQuestion = "Delete this message from the history?";
inline constexpr auto kExportTitle = "Export CSV";

} // namespace pelmora
