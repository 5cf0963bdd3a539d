#pragma once

#include "account_store.h"
#include "delivery_log.h"
#include "gateway_options.h"
#include "message_desk.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace pelmora::gateway {

// The HTTP and HTTPS listeners of the message page and the web pages, with
// the faults on demand.
class GatewayServer
{
public:
    GatewayServer(const GatewayOptions &options, AccountStore &accounts, DeliveryLog &log);
    ~GatewayServer();
    GatewayServer(const GatewayServer &) = delete;
    GatewayServer &operator=(const GatewayServer &) = delete;

    // Binds every listener and announces each with one line on standard
    // output: "listening http 127.0.0.1:PORT".
    bool start(std::string &error);
    // Closes the listeners and every connection, idle or held, and waits
    // for the workers to end.
    void stop();

private:
    struct Listener
    {
        std::string scheme;
        int port = 0;
        std::unique_ptr<httplib::Server> server;
        std::thread thread;
    };

    bool startListener(const std::string &scheme, const ListenAddress &address, std::unique_ptr<httplib::Server> server,
                       std::string &error);
    void configure(httplib::Server &server);
    void handleMessage(const httplib::Request &request, httplib::Response &response);
    // Waits, and tells whether the service is stopping meanwhile.
    bool stoppingWithin(std::chrono::milliseconds wait);

    const GatewayOptions &m_options;
    AccountStore &m_accounts;
    DeliveryLog &m_log;
    MessageDesk m_desk;
    std::vector<Listener> m_listeners;
    std::mutex m_stopMutex;
    std::condition_variable m_stopSignal;
    bool m_stopping = false;
};

} // namespace pelmora::gateway
