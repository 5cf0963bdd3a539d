#pragma once

#include <QString>

namespace pelmora {

struct SettingsState;

// user.dat: four lines, CR LF; lines 2 and 4 hold the ciphered PIN and user ID,
// lines 1 and 3 carry the markers around the same values.
namespace AccountFile {

inline constexpr auto kFileName = "user.dat";

// Fills userPin and userId; a missing file, or one larger than
// kMaxDataFileBytes, leaves userPin empty and userId as it was.
void loadAccount(SettingsState &settings);
// Skipped when userPin is empty. Written atomically, readable by its owner only.
bool saveAccount(const SettingsState &settings);

// The file's four lines for a user ID and PIN (used also to write the shipped file).
bool writeAccountFile(const QString &path, const QString &userId, const QString &userPin);

} // namespace AccountFile
} // namespace pelmora
