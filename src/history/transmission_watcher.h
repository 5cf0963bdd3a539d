#pragma once

#include "service/message_kind.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>

namespace pelmora {

class HttpTransfer;
class TransmissionController;

// How a transmission ended.
enum class TransmissionOutcome {
    Sent,          // every reply confirmed it (a balance query: " Account OK")
    Refused,       // the service answered with an error code or a reply it does not give
    NoResponse,    // no reply within the time-out
    TransferError, // the connection failed or the server answered with an HTTP error
    Cancelled,     // the user's Cancel
};

// "sent", "refused", "no-response", "transfer-error", "cancelled".
QString outcomeName(TransmissionOutcome outcome);
std::optional<TransmissionOutcome> outcomeFromName(const QString &name);

struct TransmissionResult
{
    MessageKind kind = MessageKind::Text;
    TransmissionOutcome outcome = TransmissionOutcome::NoResponse;
    QString status;                 // the status line when it ended
    bool replied = false;           // a reply came (the balance line shows)
    QString replyCode;              // of the last reply, without blanks; empty without one
    std::optional<QString> balance; // the balance field of the last reply
    QString transferError;          // "code:text" of a failed transfer
};

// Whether a reply confirms what was asked: not an error code, and not an
// answer the service does not give (" Unknown responsecode from server").
bool replyConfirms(const QString &reply, MessageKind kind);

// Watches a transmission controller and the transfer it sends over, and
// reports each transmission once, when it ends: after its last reply, a
// transfer error, the time-out or a cancel, while its status still shows and
// before the restore wait.
class TransmissionWatcher : public QObject
{
    Q_OBJECT

public:
    TransmissionWatcher(TransmissionController &transmission, HttpTransfer &transfer, QObject *parent = nullptr);

signals:
    void ended(const pelmora::TransmissionResult &result);
    // A reply that came after the transmission had ended (by its time-out),
    // before the next one started: the service did answer.
    void replyAfterEnd(const pelmora::TransmissionResult &result);

private:
    void onStarted(MessageKind kind);
    void onReply(const QByteArray &reply);
    void onTransferFailed(int code, const QString &text);
    // The controller ends a transmission after its signals; this runs once
    // they are all delivered.
    void scheduleCheck();
    void check();
    void takeReply(const QString &reply);

    TransmissionController &m_transmission;
    bool m_watching = false;    // under way and not reported yet
    bool m_mayAnswerLate = false; // reported without a reply; a late one may follow
    bool m_checkScheduled = false;
    bool m_allConfirmed = true;
    std::optional<QString> m_lateReply;
    TransmissionResult m_result;
};

} // namespace pelmora
