/*
 * Shows the history in a table through a HistoryFilter proxy over a HistoryModel. The search field
 * and the kind and outcome combo boxes push their criteria into the proxy. Every lookup of an
 * entry maps a proxy row back to the model row. The selection decides which buttons are enabled.
 * "Send again" and "Edit" only emit signals with the selected entry. Delete asks through the
 * Prompter, removes the entry from the store and reloads. Export writes the rows the filters
 * currently show through historyCsv into a QSaveFile.
 */
#include "history/history_window.h"

#include "base/prompter.h"
#include "history/history_model.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace pelmora {

namespace {

// Icon size for the picture column, used by the table at 563.
constexpr int kPictureIconWidth = 72;
constexpr int kPictureIconHeight = 14;
// A long status ("Invalid recipient number or network") leaves room for the message.
constexpr int kStatusColumnMaxWidth = 200;

} // namespace

HistoryWindow::HistoryWindow(HistoryStore &store, Prompter &prompter, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_store(store)
    , m_prompter(prompter)
    , m_model(new HistoryModel(store, this))
    , m_filter(new HistoryFilter(this))
    , m_search(new QLineEdit(this))
    , m_kind(new QComboBox(this))
    , m_outcome(new QComboBox(this))
    , m_table(new QTableView(this))
{
    // Object and accessible names set here and below give each widget a fixed identifier that does
    // not change with translation.
    setObjectName(QStringLiteral("historyWindow"));
    setWindowTitle(tr(kHistoryWindowTitle));
    setAccessibleName(windowTitle());

    m_search->setObjectName(QStringLiteral("historySearchEdit"));
    m_search->setAccessibleName(tr("Search by recipient or text"));
    m_search->setPlaceholderText(tr("Recipient or text"));
    m_search->setClearButtonEnabled(true);
    m_kind->setObjectName(QStringLiteral("historyKindFilter"));
    m_kind->setAccessibleName(tr("Kind"));
    // The first item carries no data, so choosing it gives an invalid currentData, and
    // applyFilters turns that into no kind filter.
    m_kind->addItem(tr("All kinds"));
    for (SendKind kind : {SendKind::Text, SendKind::Flash, SendKind::Ringtone, SendKind::OperatorLogo,
                          SendKind::GroupGraphic, SendKind::PictureMessage})
        m_kind->addItem(sendKindCaption(kind), int(kind));
    m_outcome->setObjectName(QStringLiteral("historyOutcomeFilter"));
    m_outcome->setAccessibleName(tr("Outcome"));
    m_outcome->addItem(tr("All outcomes"));
    for (TransmissionOutcome outcome : {TransmissionOutcome::Sent, TransmissionOutcome::Refused,
                                        TransmissionOutcome::NoResponse, TransmissionOutcome::TransferError,
                                        TransmissionOutcome::Cancelled})
        m_outcome->addItem(outcomeCaption(outcome), int(outcome));

    // The table shows the proxy, never the model directly. Row numbers from the table are
    // therefore proxy rows and must go through mapToSource.
    m_filter->setSourceModel(m_model);
    m_table->setObjectName(QStringLiteral("historyTable"));
    m_table->setAccessibleName(tr("Sent messages, newest first"));
    m_table->setModel(m_filter);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Single row selection: selectedEntry reads only the first selected row.
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setTabKeyNavigation(false);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    // A picture as sent: 72 pixels across, one to one for 14 rows.
    m_table->setIconSize(QSize(kPictureIconWidth, kPictureIconHeight));
    QHeaderView *header = m_table->horizontalHeader();
    // Every column fits its contents except the message column, which takes the spare width, and
    // the status column, which reload() sizes by hand.
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(HistoryModel::MessageColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(HistoryModel::StatusColumn, QHeaderView::Interactive);
    header->setStretchLastSection(false);

    const auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // The accessible name drops the mnemonic marker, so "&Send again" is announced as "Send
        // again".
        b->setAccessibleName(QString(caption).remove(u'&'));
        return b;
    };
    m_sendAgain = button("historySendAgainButton", tr("&Send again"));
    m_edit = button("historyEditButton", tr("&Edit"));
    m_delete = button("historyDeleteButton", tr("&Delete"));
    m_export = button("historyExportButton", tr("E&xport CSV..."));
    QPushButton *close = button("historyCloseButton", tr("Close"));

    const auto label = [this](const QString &caption, QWidget *buddy) {
        auto *l = new QLabel(caption, this);
        // The buddy makes the label's mnemonic, such as Alt+R for "Sea&rch:", move focus to the
        // field it names.
        l->setBuddy(buddy);
        return l;
    };
    auto *filters = new QHBoxLayout;
    filters->addWidget(label(tr("Sea&rch:"), m_search));
    filters->addWidget(m_search, 1);
    filters->addWidget(label(tr("&Kind:"), m_kind));
    filters->addWidget(m_kind);
    filters->addWidget(label(tr("&Outcome:"), m_outcome));
    filters->addWidget(m_outcome);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_sendAgain);
    buttons->addWidget(m_edit);
    buttons->addWidget(m_delete);
    buttons->addStretch(1);
    buttons->addWidget(m_export);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    // Only the starting size; the layout lets the user resize it.
    resize(1040, 420);

    connect(m_search, &QLineEdit::textChanged, this, &HistoryWindow::applyFilters);
    connect(m_kind, &QComboBox::currentIndexChanged, this, &HistoryWindow::applyFilters);
    connect(m_outcome, &QComboBox::currentIndexChanged, this, &HistoryWindow::applyFilters);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &HistoryWindow::updateButtons);
    // activated, from a double-click or Enter on a row, means edit, as the Edit button does.
    connect(m_table, &QTableView::activated, this, [this] {
        if (const auto entry = selectedEntry())
            emit editRequested(*entry);
    });
    connect(m_sendAgain, &QPushButton::clicked, this, [this] {
        if (const auto entry = selectedEntry())
            emit sendAgainRequested(*entry);
    });
    connect(m_edit, &QPushButton::clicked, this, [this] {
        if (const auto entry = selectedEntry())
            emit editRequested(*entry);
    });
    connect(m_delete, &QPushButton::clicked, this, &HistoryWindow::deleteSelected);
    connect(m_export, &QPushButton::clicked, this, &HistoryWindow::exportCsv);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // WidgetShortcut limits the Delete key to the table having focus, so Delete in the search
    // field still edits text.
    auto *deleteKey = new QShortcut(QKeySequence::Delete, m_table);
    deleteKey->setContext(Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, &HistoryWindow::deleteSelected);

    // Fills the table and selects the first row before the window is first shown.
    reload();
}

void HistoryWindow::reload()
{
    // Read before the model reloads, since the reload discards the rows the current selection
    // refers to.
    const std::optional<HistoryEntry> selected = selectedEntry();
    m_model->reload();
    // The status column is fitted to its contents, then capped at 200 pixels. A 350-pixel status
    // shows at 200, while a 120-pixel one keeps 120.
    m_table->resizeColumnToContents(HistoryModel::StatusColumn);
    m_table->setColumnWidth(HistoryModel::StatusColumn, qMin(m_table->columnWidth(HistoryModel::StatusColumn),
                                                             kStatusColumnMaxWidth));
    int row = 0;
    // Finds the proxy row holding the previously selected entry's id. Without a match, for example
    // after a delete, row stays 0 and the newest shown entry is selected.
    for (int i = 0; selected && i < m_filter->rowCount(); ++i) {
        if (m_model->entry(m_filter->mapToSource(m_filter->index(i, 0)).row()).id == selected->id)
            row = i;
    }
    // An empty filtered view gets no selection, which leaves the entry buttons disabled.
    if (m_filter->rowCount() > 0)
        m_table->selectRow(row);
    updateButtons();
}

std::optional<HistoryEntry> HistoryWindow::selectedEntry() const
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    // The first selected proxy row is mapped to its model row before the entry is read.
    return m_model->entry(m_filter->mapToSource(rows.first()).row());
}

void HistoryWindow::applyFilters()
{
    const QVariant kind = m_kind->currentData();
    const QVariant outcome = m_outcome->currentData();
    m_filter->setSearchText(m_search->text());
    // An invalid item data, from the "All kinds" entry, clears the kind filter rather than
    // matching kind 0.
    m_filter->setKind(kind.isValid() ? std::optional<SendKind>(SendKind(kind.toInt())) : std::nullopt);
    m_filter->setOutcome(outcome.isValid() ? std::optional<TransmissionOutcome>(TransmissionOutcome(outcome.toInt()))
                                           : std::nullopt);
    // A selection the filters kept is left alone. Only when it vanished is the first shown row
    // selected.
    if (m_table->selectionModel()->selectedRows().isEmpty() && m_filter->rowCount() > 0)
        m_table->selectRow(0);
    updateButtons();
}

void HistoryWindow::updateButtons()
{
    const bool selected = selectedEntry().has_value();
    m_sendAgain->setEnabled(selected);
    m_edit->setEnabled(selected);
    m_delete->setEnabled(selected);
    // Export depends on the whole model having rows, not on the filtered view. With a filter that
    // hides every row it stays enabled.
    m_export->setEnabled(m_model->rowCount() > 0);
}

void HistoryWindow::deleteSelected()
{
    const std::optional<HistoryEntry> entry = selectedEntry();
    if (!entry)
        return;
    // Anything but Yes, including the dialog being dismissed, leaves the entry in place.
    if (m_prompter.message(this, MessageIcon::Question, tr(kHistoryWindowTitle), tr(kDeleteEntryQuestion),
                           MessageButtons::YesNo)
        != MessageAnswer::Yes)
        return;
    // A failed remove is reported with the store's reason, and the table is reloaded either way.
    if (!m_store.remove(entry->id))
        m_prompter.message(this, MessageIcon::Warning, tr(kHistoryWindowTitle), m_store.errorText());
    reload();
}

void HistoryWindow::exportCsv()
{
    // An empty path means the user cancelled the file dialog.
    const QString path = m_prompter.saveFileName(this, tr(kExportTitle), QStringLiteral("history.csv"),
                                                 tr("CSV file (*.csv)"), QStringLiteral("csv"));
    if (path.isEmpty())
        return;
    // Every entry the filters show, newest first.
    QList<HistoryEntry> shown;
    for (int i = 0; i < m_filter->rowCount(); ++i)
        shown << m_model->entry(m_filter->mapToSource(m_filter->index(i, 0)).row());
    // QSaveFile writes to a temporary file and replaces the target only at commit(), so a failure
    // at any step leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(historyCsv(shown)) < 0 || !file.commit())
        m_prompter.message(this, MessageIcon::Warning, tr(kExportTitle), file.errorString());
}

} // namespace pelmora
