#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace pelmora {

inline constexpr auto kCountryFileName = "country.dat";

// The entries of the country box and their dialling codes, indexed alike:
// entry 0 is "Choose country..." with an empty code.
struct CountryList
{
    QStringList names;
    QStringList countryCodes;
};

// country.dat read with the field rules; a missing or unreadable file, or one
// larger than kMaxDataFileBytes, gives the first entry only.
CountryList loadCountryList(const QString &path);

// The list positions that carry a digit rule, whatever countries the file puts there.
inline constexpr int kTenDigitEntry = 1;   // area code 3 + number 7
inline constexpr int kEightDigitEntry = 19; // area code 1 + number 7

enum class RecipientField { Area, Phone };

struct DigitRuleProblem
{
    QString text;
    RecipientField field;
};

// The length rules of entries 1 and 19, counted on the texts as typed.
std::optional<DigitRuleProblem> checkDigitRules(int countryIndex, const QString &area, const QString &phone);

// The area code as stored: trimmed, and one leading "0" dropped.
QString areaCodeForEntry(const QString &area);

// name + " | " + code + " " + area + " " + phone, from the texts as typed.
QString newRecipientEntry(const QString &name, const QString &countryCode, const QString &area,
                          const QString &phone);

} // namespace pelmora
