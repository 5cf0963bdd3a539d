// libpelmora_history.so: the history's SQLite code over Qt SQL, loaded by
// HistoryStore at its first open().

#include "history/history_module.h"
#include "history/sqlite_history_database.h"

#include <type_traits>

extern "C" Q_DECL_EXPORT pelmora::HistoryDatabase *pelmoraCreateHistoryDatabase(const QString &path)
{
    return pelmora::createSqliteHistoryDatabase(path);
}

// The loader calls it through this type.
static_assert(std::is_same_v<decltype(&pelmoraCreateHistoryDatabase), pelmora::CreateHistoryDatabase>);
