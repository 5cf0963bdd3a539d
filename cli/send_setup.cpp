/*
 * Builds the state a command-line send or balance query needs, then runs one transmission to its
 * end before returning. loadSetup fills a SendSetup from the arguments and the chosen data folder.
 * runSend and runQuery each build a fresh Channel from that setup, so every transmission gets its
 * own transfer with the extra certificates and the proxy applied. Both then block in a local event
 * loop until a signal reports the end, copy the result out of the handler, and return it.
 */
#include "send_setup.h"

#include "account/account_file.h"
#include "account/app_folder.h"
#include "account/settings_store.h"
#include "history/history_recorder.h"
#include "service/network_transfer.h"
#include "service/transmission.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QStandardPaths>

namespace pelmora::cli {

bool loadSetup(const Arguments &arguments, SendSetup &setup, QString &error)
{
    const QString caFile = arguments.value(QLatin1String(kCaFileOption));
    if (!caFile.isEmpty()) {
        setup.certificates = QSslCertificate::fromPath(caFile);
        // A --ca-file that yields no certificate fails the whole setup, with the path in the
        // error. An empty --ca-file value skips this block.
        if (setup.certificates.isEmpty()) {
            error = QStringLiteral("no certificate in ") + caFile;
            return false;
        }
    }
    const QString executableFolder = QCoreApplication::applicationDirPath();
    // No shipped files to seed from: a script's send writes nothing but the history.
    const AppFolderChoice folder = chooseAppFolder(arguments.value(QLatin1String(kFolderOption)), executableFolder,
                                                   QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                                                   QString());
    SettingsState &settings = setup.settings;
    settings.appFolder = folder.folder;
    // The profile is taken only after appFolder is set, so [Service] and the settings are read
    // from the chosen folder.
    const Profile profile = settingsProfile(settings);
    setup.service = readServiceConfig(profile);
    loadSettings(settings, profile);
    AccountFile::loadAccount(settings);
    setup.phoneBook.load(settings.appFolder + QString::fromLatin1(kPhoneBookFileName));
    // A missing phone book or operator list does not fail the setup. After the certificate check,
    // the function returns true.
    setup.operators = readOperatorList(settings.appFolder + QStringLiteral("op.dat"));
    return true;
}

namespace {

// A transfer and a transmission controller of their own for one transmission.
struct Channel
{
    // Members are built in the order they are declared, so the transfer exists before the
    // transmission that is given it.
    explicit Channel(const SendSetup &setup)
        : transfer(setup.service)
        , transmission(transfer)
    {
        transfer.addTrustedCertificates(setup.certificates);
        transfer.setProxy(proxyServer(setup.settings));
    }

    NetworkTransfer transfer;
    TransmissionController transmission;
};

} // namespace

SendOutcome runSend(SendSetup &setup, HistoryStore &history, const OutgoingMessage &message,
                    const std::function<QList<ServiceRequest>()> &build)
{
    Channel channel(setup);
    HistoryRecorder recorder(channel.transmission, channel.transfer, history);
    // The program's only event loop while it runs: nothing else waits on it.
    QEventLoop loop;
    SendOutcome outcome;
    // The handler copies the entry and whether the history took it, then ends the loop. That lets
    // exec return and hands the outcome to the caller.
    QObject::connect(&recorder, &HistoryRecorder::recorded, &loop, [&](const HistoryEntry &entry, bool written) {
        outcome = {entry, written};
        loop.quit();
    });
    recorder.start(message, setup.settings.useHttps, build);
    // Returns only after recorded has been emitted.
    loop.exec();
    return outcome;
}

TransmissionResult runQuery(SendSetup &setup, const ServiceRequest &request)
{
    Channel channel(setup);
    TransmissionWatcher watcher(channel.transmission, channel.transfer);
    QEventLoop loop;
    TransmissionResult result;
    // Unlike runSend, nothing goes through the history here. The watcher only hands back how the
    // transmission ended.
    QObject::connect(&watcher, &TransmissionWatcher::ended, &loop, [&](const TransmissionResult &ended) {
        result = ended;
        loop.quit();
    });
    // The balance query uses the same controller as a message. Its builder returns just the one
    // request it was given.
    channel.transmission.start(MessageKind::Balance, setup.settings.useHttps,
                               [request] { return QList<ServiceRequest>{request}; });
    loop.exec();
    return result;
}

} // namespace pelmora::cli
