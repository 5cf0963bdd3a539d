/*
 * Turns the signals of a transmission controller and its HTTP transfer into one result per
 * transmission. A start resets the shared result, and each reply or transfer failure is folded
 * into it. Each of these, like every status change, asks for a queued check. The check reports the
 * transmission only once the controller's phase is Restoring, Idle or Between, choosing the
 * outcome from the gathered state and the final status line. After a time-out that leaves the
 * request running, at most one later reply is reported on its own.
 */
#include "history/transmission_watcher.h"

#include "service/http_transfer.h"
#include "service/reply.h"
#include "service/transmission.h"

#include <QMetaObject>

#include <array>
#include <utility>

namespace pelmora {

namespace {

// Serves both lookups below, so a name written by outcomeName always reads back to the same
// outcome.
constexpr std::array<std::pair<TransmissionOutcome, const char *>, 5> kOutcomeNames = {{
    {TransmissionOutcome::Sent, "sent"},
    {TransmissionOutcome::Refused, "refused"},
    {TransmissionOutcome::NoResponse, "no-response"},
    {TransmissionOutcome::TransferError, "transfer-error"},
    {TransmissionOutcome::Cancelled, "cancelled"},
}};

// The controller's own status texts of the two ends without a reply.
constexpr auto kCancelledStatus = " Cancelled.";
constexpr auto kNoResponseStatus = " No response from server";

} // namespace

// An outcome missing from the table gives an empty name.
QString outcomeName(TransmissionOutcome outcome)
{
    for (const auto &[known, name] : kOutcomeNames) {
        if (known == outcome)
            return QString::fromLatin1(name);
    }
    return {};
}

// The match is exact and case-sensitive: "Sent" or an empty name gives nullopt.
std::optional<TransmissionOutcome> outcomeFromName(const QString &name)
{
    for (const auto &[outcome, known] : kOutcomeNames) {
        if (name == QLatin1String(known))
            return outcome;
    }
    return std::nullopt;
}

bool replyConfirms(const QString &reply, MessageKind kind)
{
    // Only the kind shapes how the reply is read here; the other context fields are fixed.
    const ReplyContext context{kind, 0, QString()};
    const ReplyOutcome outcome = interpretReply(reply, context);
    // An empty reply holds no code at all: whatever reads like it was not understood.
    const ReplyOutcome unknown = interpretReply(QString(), context);
    // A reply whose status equals the one an empty reply gets is treated as not understood, even
    // when nothing failed.
    return !outcome.failed && outcome.status && outcome.status != unknown.status;
}

TransmissionWatcher::TransmissionWatcher(TransmissionController &transmission, HttpTransfer &transfer,
                                         QObject *parent)
    : QObject(parent)
    , m_transmission(transmission)
{
    connect(&transmission, &TransmissionController::started, this, &TransmissionWatcher::onStarted);
    connect(&transmission, &TransmissionController::statusChanged, this, &TransmissionWatcher::scheduleCheck);
    connect(&transfer, &HttpTransfer::finished, this, &TransmissionWatcher::onReply);
    connect(&transfer, &HttpTransfer::failed, this, &TransmissionWatcher::onTransferFailed);
}

// Clears everything from the previous transmission, including a late reply still queued, so it is
// never reported.
void TransmissionWatcher::onStarted(MessageKind kind)
{
    m_watching = true;
    m_mayAnswerLate = false;
    m_allConfirmed = true;
    m_lateReply.reset();
    m_result = TransmissionResult{};
    m_result.kind = kind;
}

// Each reply overwrites the previous one's fields, so the result holds the last reply.
void TransmissionWatcher::takeReply(const QString &reply)
{
    const ReplyFields fields = splitReply(reply);
    m_result.replied = true;
    m_result.replyCode = fields.code.trimmed();
    m_result.balance = fields.balance;
    if (fields.balance)
        m_result.balance = fields.balance->trimmed();
}

void TransmissionWatcher::onReply(const QByteArray &bytes)
{
    const QString reply = QString::fromUtf8(bytes);
    if (m_watching) {
        // One unconfirmed reply makes the whole transmission Refused, even if later replies
        // confirm.
        m_allConfirmed = m_allConfirmed && replyConfirms(reply, m_result.kind);
        takeReply(reply);
    } else if (m_mayAnswerLate) {
        // Only the newest late reply before the next check is kept.
        m_lateReply = reply;
    } else {
        return;
    }
    scheduleCheck();
}

void TransmissionWatcher::onTransferFailed(int code, const QString &text)
{
    if (!m_watching)
        return;
    // For example, code 404 with text "Not Found" is stored as "404:Not Found".
    m_result.transferError = QString::number(code) + u':' + text;
    scheduleCheck();
}

void TransmissionWatcher::scheduleCheck()
{
    // Several signals in one burst run a single check.
    if (m_checkScheduled)
        return;
    m_checkScheduled = true;
    QMetaObject::invokeMethod(this, &TransmissionWatcher::check, Qt::QueuedConnection);
}

void TransmissionWatcher::check()
{
    m_checkScheduled = false;
    if (!m_watching) {
        if (!m_lateReply)
            return;
        // Taking the reply and clearing the flag means any later reply is ignored until the next
        // start.
        const QString reply = *std::exchange(m_lateReply, std::nullopt);
        m_mayAnswerLate = false;
        TransmissionResult late = m_result;
        late.status = m_transmission.status();
        late.transferError.clear();
        // The late result keeps the earlier kind but takes the current status line and drops any
        // transfer error.
        late.outcome = replyConfirms(reply, late.kind) ? TransmissionOutcome::Sent : TransmissionOutcome::Refused;
        m_result = late;
        takeReply(reply);
        emit replyAfterEnd(m_result);
        return;
    }
    const TransmissionController::Phase phase = m_transmission.phase();
    // In other phases the transmission is still running, and a later status change schedules
    // another check.
    if (phase != TransmissionController::Phase::Restoring && phase != TransmissionController::Phase::Idle
        && phase != TransmissionController::Phase::Between)
        return;

    m_watching = false;
    m_result.status = m_transmission.status();
    // Checked in order: a transfer error wins over a cancel, a cancel over a missing reply, and
    // only a transmission that got a reply can be Sent or Refused.
    if (!m_result.transferError.isEmpty())
        m_result.outcome = TransmissionOutcome::TransferError;
    else if (m_result.status == QLatin1String(kCancelledStatus))
        m_result.outcome = TransmissionOutcome::Cancelled;
    else if (m_result.status == QLatin1String(kNoResponseStatus) || !m_result.replied)
        m_result.outcome = TransmissionOutcome::NoResponse;
    else
        m_result.outcome = m_allConfirmed ? TransmissionOutcome::Sent : TransmissionOutcome::Refused;
    // Only a time-out leaves the request running; its reply may still come.
    // A picture message's late part leaves the parts after it unsent.
    m_mayAnswerLate = m_result.outcome == TransmissionOutcome::NoResponse && m_result.status == QLatin1String(kNoResponseStatus)
        && m_result.kind != MessageKind::PictureMessage;
    emit ended(m_result);
}

} // namespace pelmora
