#include "send_setup.h"

#include "account/account_file.h"
#include "account/app_folder.h"
#include "account/settings_store.h"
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
    setup.service = loadServiceConfig(settings);
    loadSettings(settings);
    AccountFile::loadAccount(settings);
    setup.phoneBook.load(settings.appFolder + QString::fromLatin1(kPhoneBookFileName));
    setup.operators = readOperatorList(settings.appFolder + QStringLiteral("op.dat"));
    return true;
}

TransmissionResult runTransmission(SendSetup &setup, MessageKind kind,
                                   const std::function<QList<ServiceRequest>()> &build)
{
    NetworkTransfer transfer(setup.service);
    transfer.addTrustedCertificates(setup.certificates);
    transfer.setProxy(proxyServer(setup.settings));
    TransmissionController transmission(transfer);
    TransmissionWatcher watcher(transmission, transfer);
    // The program's only event loop while it runs: nothing else waits on it.
    QEventLoop loop;
    TransmissionResult result;
    QObject::connect(&watcher, &TransmissionWatcher::ended, &loop, [&](const TransmissionResult &ended) {
        result = ended;
        loop.quit();
    });
    transmission.start(kind, setup.settings.useHttps, build);
    loop.exec();
    return result;
}

} // namespace pelmora::cli
