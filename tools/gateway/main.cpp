// pelmora-gateway: a local messaging service that answers the program's
// message page and shows what it delivers. See README.md.

#include "account_store.h"
#include "delivery_log.h"
#include "gateway_options.h"
#include "gateway_server.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <pthread.h>
#include <thread>
#include <unistd.h>

using namespace pelmora::gateway;

int main(int argc, char *argv[])
{
    const ParsedOptions parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::cerr << "pelmora-gateway: " << parsed.error << "\nTry pelmora-gateway --help.\n";
        return 2;
    }
    const GatewayOptions &options = parsed.options;
    if (options.help) {
        std::cout << usageText() << std::flush;
        return 0;
    }

    std::string error;
    std::vector<Account> accountList;
    if (options.accountsPath.empty()) {
        std::cerr << "pelmora-gateway: no --accounts file, so every account is refused\n";
    } else {
        std::optional<std::vector<Account>> read = AccountStore::readFile(options.accountsPath, error);
        if (!read) {
            std::cerr << "pelmora-gateway: " << error << "\n";
            return 1;
        }
        accountList = std::move(*read);
    }
    AccountStore accounts(std::move(accountList));
    DeliveryLog log(options.logPath);
    if (!log.open(error)) {
        std::cerr << "pelmora-gateway: " << error << "\n";
        return 1;
    }

    // The signals are taken by this thread alone, so every thread started
    // from here on blocks them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A client that goes away while it is answered must not end the service.
    std::signal(SIGPIPE, SIG_IGN);

    GatewayServer server(options, accounts, log);
    if (!server.start(error)) {
        std::cerr << "pelmora-gateway: " << error << "\n";
        return 1;
    }
    std::cerr << "pelmora-gateway: announcing version " << options.version << ", " << accounts.size()
              << " account(s)" << (options.fault == Fault::None ? "" : ", fault " + faultName(options.fault))
              << (options.logPath.empty() ? "" : ", log " + options.logPath) << "\n";

    int signal = 0;
    sigwait(&stopSignals, &signal);
    // A second signal ends at once what the orderly stop does not finish.
    std::thread([stopSignals] {
        int again = 0;
        sigwait(&stopSignals, &again);
        _exit(1);
    }).detach();
    server.stop();
    return 0;
}
