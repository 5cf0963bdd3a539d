#pragma once

#include "service/http_transfer.h"
#include "service/service_config.h"

#include <QTest>
#include <gtest/gtest.h>

namespace pelmora::test {

// The balance query: the service answers it without delivering anything.
inline constexpr auto kQuery = "UID=demo&PW=1234&VER=2.01&N=?";
inline constexpr auto kServiceUrl = "http://127.0.0.1/sms/sms.asp";

inline ServiceConfig loopback(int httpPort, int httpsPort = 443)
{
    ServiceConfig service;
    service.host = QStringLiteral("127.0.0.1");
    service.httpPort = httpPort;
    service.httpsPort = httpsPort;
    return service;
}

// What one request ended with: the reply, or the failure's code and text.
struct Outcome
{
    bool answered = false; // finished or failed came
    bool ok = false;       // it was finished
    QString reply;
    int code = 0;
    QString text;
};

// Posts one request and waits for it to finish or fail.
inline Outcome postAndWait(HttpTransfer &transfer, const QString &url, const QByteArray &body, int timeoutMs = 15000)
{
    Outcome outcome;
    QObject::connect(&transfer, &HttpTransfer::finished, [&](const QByteArray &reply) {
        outcome.answered = outcome.ok = true;
        outcome.reply = QString::fromUtf8(reply);
    });
    QObject::connect(&transfer, &HttpTransfer::failed, [&](int code, const QString &text) {
        outcome.answered = true;
        outcome.code = code;
        outcome.text = text;
    });
    transfer.post(url, body);
    if (!QTest::qWaitFor([&] { return outcome.answered; }, timeoutMs))
        ADD_FAILURE() << "no answer within " << timeoutMs << " ms";
    transfer.disconnect();
    return outcome;
}

} // namespace pelmora::test
