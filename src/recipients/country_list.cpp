/*
 * Builds the country box's names and dialling codes from the country file, checks the two length
 * rules tied to fixed list positions, and composes a new phone-book entry from the typed texts.
 * The names and codes must stay indexed alike, so a box index picks its code directly.
 */
#include "recipients/country_list.h"

#include "base/field_reader.h"
#include "base/text_file.h"
#include "recipients/phone_book.h"


namespace pelmora {

CountryList loadCountryList(const QString &path)
{
    CountryList list;
    // The placeholder entry 0 with an empty code keeps both lists the same length; an unreadable
    // file yields this pair alone.
    list.names.append(QStringLiteral("Choose country..."));
    list.countryCodes.append(QString());
    for (const NameCode &record : readNameCodeRecords(readTextFile(path).value_or(QString()))) {
        list.names.append(record.name);
        list.countryCodes.append(record.code);
    }
    return list;
}

namespace {

std::optional<DigitRuleProblem> lengthRule(const QString &area, const QString &phone, qsizetype total,
                                           qsizetype areaLength, const char *areaText)
{
    // A combined length matching total passes even with another split, e.g. area "12" and phone
    // "34567890" for total 10; otherwise area "0714" with "5551234" (11 digits) fails first on the
    // area, as 4 is not 3.
    if (area.size() + phone.size() == total)
        return std::nullopt;
    if (area.size() != areaLength)
        return DigitRuleProblem{QString::fromLatin1(areaText), RecipientField::Area};
    if (phone.size() != 7)
        return DigitRuleProblem{QStringLiteral("Phone number should be 7 digits!"), RecipientField::Phone};
    return std::nullopt;
}

} // namespace

std::optional<DigitRuleProblem> checkDigitRules(int countryIndex, const QString &area, const QString &phone)
{
    if (countryIndex == kTenDigitEntry)
        return lengthRule(area, phone, 10, 3, "Area code should be 3 digits!");
    if (countryIndex == kEightDigitEntry)
        return lengthRule(area, phone, 8, 1, "Area code should be 1 digit!");
    return std::nullopt;
}

QString areaCodeForEntry(const QString &area)
{
    QString trimmed = area.trimmed();
    // Only one leading zero goes: "0714" becomes "714", "00714" becomes "0714"; trimming first
    // lets " 0714" lose its zero too.
    if (trimmed.startsWith(u'0'))
        trimmed.remove(0, 1);
    return trimmed;
}

QString newRecipientEntry(const QString &name, const QString &countryCode, const QString &area,
                          const QString &phone)
{
    return composePhoneBookEntry(name.trimmed(), countryCode, areaCodeForEntry(area), phone.trimmed());
}

} // namespace pelmora
