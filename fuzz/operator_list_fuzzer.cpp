// op.dat as the Picture tab reads it: the names and codes stay index for
// index behind "Choose operator...", and the chosen operator is always one
// of the list.

#include "fuzz_support.h"

#include "base/text_codec.h"
#include "picture/operator_list.h"

using namespace pelmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const OperatorList list = operatorListFromText(codec::decodeTextFile(bytes));
    FUZZ_CHECK(!list.names.isEmpty());
    FUZZ_CHECK(list.names.size() == list.operatorCodes.size());
    FUZZ_CHECK(list.operatorCodes.value(0).isEmpty());

    // Every listed name chooses an item of that name, whatever is selected.
    const int selected = size > 0 ? data[0] % (list.names.size() + 2) - 1 : 0;
    for (qsizetype i = 0; i < list.names.size(); ++i) {
        const int chosen = chosenOperatorIndex(list, selected, list.names[i]);
        FUZZ_CHECK(chosen >= 0 && chosen < list.names.size());
        if (chosen > 0)
            FUZZ_CHECK(list.names[chosen] == list.names[i]);
        else
            FUZZ_CHECK(i == 0 || list.names[i] == list.names[0]);
    }
    FUZZ_CHECK(chosenOperatorIndex(list, selected, QStringLiteral("\x01no such operator")) == 0);
    return 0;
}
