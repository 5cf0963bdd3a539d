#pragma once

#include "history/history_module.h"

namespace pelmora {

// The history in SQLite through Qt SQL (WAL, readable by its owner only,
// schema version and migrations): what the history module carries, and what
// pelmora-cli-full links in. A CreateHistoryDatabase.
HistoryDatabase *createSqliteHistoryDatabase(const QString &path);

} // namespace pelmora
