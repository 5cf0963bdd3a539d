#pragma once

#include "support/process_fixtures.h"

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkReply>
#include <QStringList>
#include <QUrl>

namespace pelmora::test {

// One HTTP exchange as a plain client sees it.
struct HttpAnswer
{
    int status = 0; // 0: no HTTP answer
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    bool timedOut = false;
    qint64 elapsedMs = 0;
};

// Posts a form body; certificatePath names the one certificate trusted for HTTPS.
HttpAnswer httpPost(const QUrl &url, const QByteArray &body, int timeoutMs = 15000,
                    const QString &certificatePath = {});
HttpAnswer httpGet(const QUrl &url, int timeoutMs = 15000);

QUrl gatewayUrl(const GatewayProcess &gateway, const QString &pathAndQuery, bool https = false);
// Posts to the gateway's message page over HTTP.
HttpAnswer sendToGateway(const GatewayProcess &gateway, const QByteArray &body);

// The reply line read the way the program reads it: the code before the
// first comma, the balance up to the second, the version after it.
struct ReplyFields
{
    QByteArray code;
    QByteArray balance;
    QByteArray version;
};
ReplyFields splitReply(const QByteArray &reply);

// Hex of pixel rows ("#" black, "." white), four pixels a digit, the leftmost
// in the most significant bit.
QByteArray pixelHex(const QStringList &rows);

// Rows of a width x height picture, white except where marked.
QStringList blankRows(int width, int height);

} // namespace pelmora::test
