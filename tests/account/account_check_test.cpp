/*
 * Tests the account check in two layers. A parameter table feeds reply strings to
 * interpretAccountReply and compares the status, the two flags and the optional balance line with
 * its red state. A fixture then drives AccountCheck against a FakeTransfer that records each
 * request and lets a test deliver a reply or a transfer failure by hand. The fixture shrinks the
 * shared timing() to 2 ms ticks and a 20-tick time-out, and its destructor restores the saved copy
 * so later tests see the defaults. Signal spies record every status, verdict and end.
 */
#include "account/account_check.h"
#include "service/service_config.h"
#include "base/timing.h"
#include "support/recording_seams.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace pelmora;
using namespace pelmora::test;

namespace {

// One row: the reply text, the expected status, accountOk, focusUserName, the balance line or
// nullptr, and whether that line is shown red.
struct VerdictCase
{
    const char *reply;
    const char *status;
    bool accountOk;
    bool focusUserName;
    const char *balance; // nullptr: no balance line
    bool red;
};

class AccountReplyTable : public ::testing::TestWithParam<VerdictCase>
{
};

TEST_P(AccountReplyTable, StatusFlagsAndBalance)
{
    const VerdictCase &c = GetParam();
    const AccountVerdict verdict = interpretAccountReply(QString::fromLatin1(c.reply));
    EXPECT_EQ(verdict.status, QString::fromLatin1(c.status));
    EXPECT_EQ(verdict.accountOk, c.accountOk);
    EXPECT_EQ(verdict.focusUserName, c.focusUserName);
    // An ASSERT, so balance is dereferenced below only when both sides agree it is present.
    ASSERT_EQ(verdict.balance.has_value(), c.balance != nullptr);
    if (c.balance) {
        EXPECT_EQ(verdict.balance->text, QString::fromLatin1(c.balance));
        EXPECT_EQ(verdict.balance->red, c.red);
    }
}

// The field after the first comma is the message count. Zero or a non-number gives the red " No
// messages left" line, and 95, 99 and unknown codes give no balance at all; only 99 moves focus to
// the user name.
INSTANTIATE_TEST_SUITE_P(
    Replies, AccountReplyTable,
    ::testing::Values(
        VerdictCase{"81,50,2.01", " Account ok!", true, false, " You have 50 message left to send", false},
        // Containment, not equality.
        VerdictCase{"181,7,2.01", " Account ok!", true, false, " You have 7 message left to send", false},
        VerdictCase{"81,0,2.01", " Account ok!", true, false, " No messages left", true},
        VerdictCase{"81,abc,2.01", " Account ok!", true, false, " No messages left", true},
        // 81 is tested before 99.
        VerdictCase{"9981,3,2.01", " Account ok!", true, false, " You have 3 message left to send", false},
        VerdictCase{"95,0,2.01", " Transmission temporarily failed, try again later", false, false, nullptr, false},
        VerdictCase{"99,0,2.01", " Not a valid account!", false, true, nullptr, false},
        VerdictCase{"01,49,2.01", " Unknown responsecode from server", false, false, nullptr, false},
        // Without a comma the code is empty.
        VerdictCase{"81", " Unknown responsecode from server", false, false, nullptr, false},
        VerdictCase{"", " Unknown responsecode from server", false, false, nullptr, false}));

class AccountCheckTest : public ::testing::Test
{
protected:
    AccountCheckTest()
        : m_saved(timing())
    {
        timing().replyTick = std::chrono::milliseconds(2);
        timing().timeoutTicks = 20;
        // The host the request URL is built from.
        service.host = QStringLiteral("sms.example");
    }
    ~AccountCheckTest() override { timing() = m_saved; }

    void start(const QString &user = QStringLiteral("demo"), const QString &pin = QStringLiteral("1234"),
               bool https = false)
    {
        check.start(service, user, pin, QStringLiteral("2.01"), https);
    }

    ServiceConfig service;
    FakeTransfer transfer;
    // The transfer is declared before the check and the spies after it. Members are built in
    // declaration order, so the check gets a live transfer and the spies a live check.
    AccountCheck check{transfer};
    QSignalSpy statuses{&check, &AccountCheck::statusChanged};
    QSignalSpy verdicts{&check, &AccountCheck::verdict};
    QSignalSpy ends{&check, &AccountCheck::ended};

    // Found by object name, so renaming the timer inside AccountCheck breaks these tests.
    QTimer *replyTimer() const { return check.findChild<QTimer *>(QStringLiteral("accountCheckTimer")); }

private:
    Timing m_saved;
};

QString lastStatus(const QSignalSpy &spy)
{
    // An empty string when no status was emitted, so comparisons fail instead of reading out of
    // range.
    return spy.isEmpty() ? QString() : spy.last().at(0).toString();
}

TEST_F(AccountCheckTest, QueriesTheMessagePageAndAcceptsCode81)
{
    start(QStringLiteral("anna"), QStringLiteral("12 34"), true);
    ASSERT_EQ(transfer.requests.size(), 1);
    const FakeTransfer::Request &request = transfer.requests[0];
    EXPECT_EQ(request.url, QStringLiteral("http://sms.example/sms/sms.asp"));
    EXPECT_EQ(request.data, QStringLiteral("UID=anna&PW=12%2034&VER=2.01&N=?"));
    EXPECT_EQ(request.protocol, HttpTransfer::Protocol::Https);
    EXPECT_EQ(lastStatus(statuses), QStringLiteral(" Please, wait! Checking account..."));
    EXPECT_TRUE(check.checking());
    EXPECT_EQ(ends.size(), 0);

    // FakeTransfer delivers the reply synchronously, so the status and end are checked right after
    // the call.
    transfer.reply(QStringLiteral("81,12,2.01"));
    EXPECT_EQ(lastStatus(statuses), QStringLiteral(" Account ok!"));
    EXPECT_EQ(ends.size(), 1);
    EXPECT_TRUE(check.accountAccepted());
    EXPECT_FALSE(check.checking());
    // Ended with a reply, not a failure.
    EXPECT_EQ(verdicts.size(), 1);
    EXPECT_FALSE(replyTimer()->isActive());
}

TEST_F(AccountCheckTest, TransferErrorEndsTheCheckFailed)
{
    start();
    // The failure status joins the code and the transfer's text with a colon; no verdict is
    // emitted.
    transfer.fail(12029, QStringLiteral("Cannot connect"));
    EXPECT_EQ(lastStatus(statuses), QStringLiteral(" Error: 12029:Cannot connect"));
    EXPECT_EQ(ends.size(), 1);
    EXPECT_TRUE(verdicts.isEmpty());
    EXPECT_FALSE(check.checking());
    EXPECT_FALSE(check.accountAccepted());
}

TEST_F(AccountCheckTest, TimesOutOnThe21stTickAndStillReadsALateReply)
{
    start();
    QSignalSpy ticks(replyTimer(), &QTimer::timeout);
    // At 2 ms a tick, the time-out comes after about 42 ms; the 5 s bound only guards against a
    // hang.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ends.size() == 1; }, 5000));
    EXPECT_EQ(lastStatus(statuses), QStringLiteral(" No response from server, try again later"));
    // 21 ticks for a limit of 20: the check gives up on the tick after the twentieth.
    EXPECT_EQ(ticks.size(), timing().timeoutTicks + 1);
    EXPECT_TRUE(verdicts.isEmpty());
    EXPECT_FALSE(replyTimer()->isActive());
    // The request itself goes on.
    EXPECT_EQ(transfer.aborts, 0);
    EXPECT_TRUE(transfer.running);

    // A late reply still gives a verdict and the " Account ok!" status, but ended is not emitted a
    // second time.
    transfer.reply(QStringLiteral("81,3,2.01"));
    EXPECT_EQ(verdicts.size(), 1);
    EXPECT_EQ(lastStatus(statuses), QStringLiteral(" Account ok!"));
    EXPECT_TRUE(check.accountAccepted());
    EXPECT_EQ(ends.size(), 1);
}

TEST_F(AccountCheckTest, ASecondCheckIsNotCutShortByTheFirstOnesFailure)
{
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ends.size() == 1; }, 5000));
    start();
    EXPECT_TRUE(check.checking());
    EXPECT_EQ(ends.size(), 1);
    // Half its own time-out: the second check counts its ticks from zero.
    QSignalSpy ticks(replyTimer(), &QTimer::timeout);
    // Waits for ten ticks of the new check. Had it kept the first check's count, it would have
    // timed out at once and ends would already be 2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks.size() >= timing().timeoutTicks / 2; }, 5000));
    EXPECT_EQ(ends.size(), 1);
    EXPECT_TRUE(check.checking());
    transfer.reply(QStringLiteral("99,0,2.01"));
    // This reply ends the second check, which is the second end overall.
    EXPECT_EQ(ends.size(), 2);
    EXPECT_EQ(lastStatus(statuses), QStringLiteral(" Not a valid account!"));
    EXPECT_FALSE(check.accountAccepted());
}

} // namespace
