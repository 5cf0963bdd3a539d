// Service replies "code,balance,version" as the send and the account check
// read them: the split gives back the reply, an error always says why, and
// the account verdict follows the code field.

#include "fuzz_support.h"

#include "account/account_check.h"
#include "service/reply.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>

using namespace pelmora;

namespace {

// The kinds a reply context can take; PickValueInArray draws one from them.
constexpr std::array<MessageKind, 5> kKinds = {
    MessageKind::Text, MessageKind::Balance, MessageKind::Ringtone, MessageKind::Picture,
    MessageKind::PictureMessage,
};

QString textFrom(FuzzedDataProvider &input, std::size_t maxLength)
{
    return QString::fromStdString(input.ConsumeRandomLengthString(maxLength));
}

// A reply with no comma is all version; one comma gives code and version; with two or more, code
// and balance take the first two fields and the version keeps the rest, commas included. For
// "81,12.50,1.2,x" that is code "81", balance "12.50", version "1.2,x".
void checkSplit(const QString &reply)
{
    const ReplyFields fields = splitReply(reply);
    const qsizetype commas = reply.count(u',');
    if (commas == 0) {
        FUZZ_CHECK(fields.code.isEmpty() && !fields.balance && fields.version == reply);
    } else if (commas == 1) {
        FUZZ_CHECK(!fields.balance && fields.code + u',' + fields.version == reply);
    } else {
        FUZZ_CHECK(fields.balance.has_value());
        if (fields.balance)
            FUZZ_CHECK(fields.code + u',' + *fields.balance + u',' + fields.version == reply);
        FUZZ_CHECK(!fields.code.contains(u',') && !fields.balance->contains(u','));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    ReplyContext context;
    context.kind = input.PickValueInArray(kKinds);
    context.partIndex = input.ConsumeIntegralInRange(0, 2);
    // An app version of up to eight characters, trimmed, to compare against the version field.
    context.appVersion = textFrom(input, 8).trimmed();
    const QString reply = QString::fromStdString(input.ConsumeRemainingBytesAsString());

    checkSplit(reply);

    const ReplyOutcome outcome = interpretReply(reply, context);
    if (outcome.failed)
        FUZZ_CHECK(outcome.status.has_value() && !outcome.status->isEmpty());
    FUZZ_CHECK(!outcome.balance.text.isEmpty());
    // A balance shown without red must contain the reply's balance field, so it needs at least two
    // commas.
    if (!outcome.balance.red) {
        const std::optional<QString> balance = splitReply(reply).balance;
        FUZZ_CHECK(balance && outcome.balance.text.contains(*balance));
    }

    const QString service = splitReply(reply).version.trimmed();
    // isNewerVersion must never hold both ways, and never for a version against itself.
    FUZZ_CHECK(!(isNewerVersion(service, context.appVersion) && isNewerVersion(context.appVersion, service)));
    FUZZ_CHECK(!isNewerVersion(context.appVersion, context.appVersion));

    const AccountVerdict verdict = interpretAccountReply(reply);
    FUZZ_CHECK(!verdict.status.isEmpty());
    // The account is accepted exactly when the code field contains "81", and only then is there a
    // balance.
    FUZZ_CHECK(verdict.accountOk == splitReply(reply).code.contains(u"81"));
    FUZZ_CHECK(verdict.accountOk == verdict.balance.has_value());
    FUZZ_CHECK(!(verdict.accountOk && verdict.focusUserName));
    return 0;
}
