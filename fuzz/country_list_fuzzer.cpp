// country.dat as New recipient reads it, and the digit rules and entry text
// made from whatever the user types.

#include "fuzz_support.h"

#include "recipients/country_list.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace pelmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    // The range starts at -1 so that an index before the first entry is also tried.
    const int countryIndex = input.ConsumeIntegralInRange(-1, 25);
    const QString area = QString::fromStdString(input.ConsumeRandomLengthString(12));
    const QString phone = QString::fromStdString(input.ConsumeRandomLengthString(12));
    const QByteArray file = QByteArray::fromStdString(input.ConsumeRemainingBytesAsString());

    const CountryList list = loadCountryList(fuzz::writeScratchFile(QString::fromLatin1(kCountryFileName), file));
    FUZZ_CHECK(!list.names.isEmpty());
    FUZZ_CHECK(list.names.size() == list.countryCodes.size());
    // The first entry has no country code, whatever the file holds.
    FUZZ_CHECK(list.countryCodes.value(0).isEmpty());

    const std::optional<DigitRuleProblem> problem = checkDigitRules(countryIndex, area, phone);
    if (problem)
        FUZZ_CHECK(!problem->text.isEmpty());
    // Only the ten- and eight-digit entries have digit rules. Every other index, including -1,
    // must pass.
    if (countryIndex != kTenDigitEntry && countryIndex != kEightDigitEntry)
        FUZZ_CHECK(!problem);

    const QString stored = areaCodeForEntry(area);
    // The stored area code may drop characters but never adds any.
    FUZZ_CHECK(stored.size() <= area.size());
    // value() gives an empty code for -1 or an index past the end, so the entry is also built with
    // no country code.
    const QString code = list.countryCodes.value(countryIndex);
    const QString entry = newRecipientEntry(area, code, area, phone);
    FUZZ_CHECK(entry.contains(QStringLiteral(" | ")));
    return 0;
}
