#include "gateway_server.h"

#include "form_fields.h"
#include "web_pages.h"

#include <httplib.h>

#include <dirent.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace pelmora::gateway {

namespace {

// The form decoder of the library stops at 8 KiB anyway; everything else is
// refused beyond this.
constexpr std::size_t kMaxBodyBytes = 64 * 1024;
// An idle keep-alive connection holds a worker; short, so that the workers
// stay free for other clients.
constexpr time_t kKeepAliveSeconds = 2;
constexpr auto kStartTimeout = std::chrono::seconds(5);
// More than three chunks of the 1024 characters the program reads at a time.
constexpr std::size_t kLongReplyLength = 3100;
constexpr const char *kReplyType = "text/plain";
constexpr const char *kHtmlType = "text/html; charset=utf-8";

bool startsWithNoCase(const std::string &text, const std::string &prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

struct Endpoint
{
    std::string host;
    int port = -1;

    bool operator==(const Endpoint &) const = default;
};

Endpoint endpointOf(const sockaddr_storage &address, socklen_t length)
{
    char host[NI_MAXHOST] = {};
    char service[NI_MAXSERV] = {};
    if (getnameinfo(reinterpret_cast<const sockaddr *>(&address), length, host, sizeof host, service, sizeof service,
                    NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return {};
    return {host, std::atoi(service)};
}

// The library hands out no sockets, neither to a handler nor on stop; the
// connections are found by their two ends among the process's descriptors.
// The action returns false to end the search.
template <typename Action>
void forEachConnection(Action action)
{
    DIR *fds = opendir("/proc/self/fd");
    if (!fds)
        return;
    while (const dirent *item = readdir(fds)) {
        char *end = nullptr;
        const long number = std::strtol(item->d_name, &end, 10);
        const int fd = static_cast<int>(number);
        if (end == item->d_name || *end != '\0' || fd == dirfd(fds))
            continue;
        struct stat info{};
        if (fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode))
            continue;
        sockaddr_storage local{}, remote{};
        socklen_t localLength = sizeof local, remoteLength = sizeof remote;
        // A listening socket has no peer.
        if (getsockname(fd, reinterpret_cast<sockaddr *>(&local), &localLength) != 0 ||
            getpeername(fd, reinterpret_cast<sockaddr *>(&remote), &remoteLength) != 0)
            continue;
        if (!action(fd, endpointOf(local, localLength), endpointOf(remote, remoteLength)))
            break;
    }
    closedir(fds);
}

// Shuts the connection of a request down, so that whatever the library
// writes afterwards goes nowhere.
void dropConnection(const httplib::Request &request)
{
    const Endpoint local{request.local_addr, request.local_port};
    const Endpoint remote{request.remote_addr, request.remote_port};
    forEachConnection([&](int fd, const Endpoint &ours, const Endpoint &theirs) {
        if (ours != local || theirs != remote)
            return true;
        ::shutdown(fd, SHUT_RDWR);
        return false;
    });
}

// The library's stop closes only the listening sockets; a worker waiting on
// an idle keep-alive connection would hold the stop for the whole keep-alive
// time. Shutting the reading side wakes it at once, and a reply being
// written still goes out.
void endReadingOfConnections(const std::vector<int> &ports)
{
    forEachConnection([&](int fd, const Endpoint &ours, const Endpoint &) {
        if (std::find(ports.begin(), ports.end(), ours.port) != ports.end())
            ::shutdown(fd, SHUT_RD);
        return true;
    });
}

} // namespace

GatewayServer::GatewayServer(const GatewayOptions &options, AccountStore &accounts, DeliveryLog &log)
    : m_options(options)
    , m_accounts(accounts)
    , m_log(log)
    , m_desk(accounts, log, options.version)
{
}

GatewayServer::~GatewayServer()
{
    stop();
}

bool GatewayServer::start(std::string &error)
{
    if (m_options.http && !startListener("http", *m_options.http, std::make_unique<httplib::Server>(), error))
        return false;
    if (m_options.https) {
        auto server =
            std::make_unique<httplib::SSLServer>(m_options.certPath.c_str(), m_options.keyPath.c_str());
        if (!server->is_valid()) {
            error = "cannot use the certificate " + m_options.certPath + " with the key " + m_options.keyPath;
            return false;
        }
        if (!startListener("https", *m_options.https, std::move(server), error))
            return false;
    }
    return true;
}

bool GatewayServer::startListener(const std::string &scheme, const ListenAddress &address,
                                  std::unique_ptr<httplib::Server> server, std::string &error)
{
    configure(*server);
    const int port = address.port == 0 ? server->bind_to_any_port(address.host)
                                       : (server->bind_to_port(address.host, address.port) ? address.port : -1);
    if (port < 0) {
        error = "cannot listen on " + address.text(address.port) + " (" + scheme + ")";
        return false;
    }
    Listener listener{scheme, port, std::move(server), {}};
    httplib::Server *running = listener.server.get();
    listener.thread = std::thread([running] { running->listen_after_bind(); });
    m_listeners.push_back(std::move(listener));
    // Announced only once a stop can reach the listener.
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (!running->is_running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            error = "the " + scheme + " listener did not start";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    writeConsole("listening " + scheme + " " + address.text(port) + "\n");
    return true;
}

void GatewayServer::configure(httplib::Server &server)
{
    server.set_payload_max_length(kMaxBodyBytes);
    server.set_keep_alive_timeout(kKeepAliveSeconds);
    server.Post("/sms/sms.asp",
                [this](const httplib::Request &request, httplib::Response &response) { handleMessage(request, response); });
    server.Get("/sms/sms.asp", [](const httplib::Request &, httplib::Response &response) {
        response.status = 405;
        response.set_header("Allow", "POST");
        response.set_content("POST the form fields N, UID, O, PW, VER and M to this page.\n", kReplyType);
    });
    server.Get("/", [this](const httplib::Request &, httplib::Response &response) {
        response.set_content(indexPage(m_options.version), kHtmlType);
    });
    server.Get(R"(/(buy/buy|logolib/logo|ringlib/ring|upgrade/upgrade|signup)\.asp)",
               [this](const httplib::Request &request, httplib::Response &response) {
                   const std::size_t mark = request.target.find('?');
                   const std::string query = mark == std::string::npos ? std::string() : request.target.substr(mark + 1);
                   const std::optional<std::string> page =
                       webPage(request.path, query, m_accounts, m_options.version);
                   if (page)
                       response.set_content(*page, kHtmlType);
                   else
                       response.status = 404;
               });
    server.set_error_handler([](const httplib::Request &, httplib::Response &response) {
        if (response.body.empty())
            response.set_content(std::to_string(response.status) + "\n", kReplyType);
    });
}

bool GatewayServer::stoppingWithin(std::chrono::milliseconds wait)
{
    std::unique_lock lock(m_stopMutex);
    return m_stopSignal.wait_for(lock, wait, [this] { return m_stopping; });
}

void GatewayServer::handleMessage(const httplib::Request &request, httplib::Response &response)
{
    // Like the form reader of the original service: a body of another type
    // has no fields.
    const std::string type = request.get_header_value("Content-Type");
    const FormFields fields = type.empty() || startsWithNoCase(type, "application/x-www-form-urlencoded")
                                  ? FormFields::parse(request.body)
                                  : FormFields();
    switch (m_options.fault) {
    case Fault::None:
        response.set_content(m_desk.handle(fields), kReplyType);
        return;
    case Fault::Delay: {
        const std::string reply = m_desk.handle(fields);
        if (stoppingWithin(std::chrono::milliseconds(m_options.delayMs))) {
            dropConnection(request);
            return;
        }
        response.set_content(reply, kReplyType);
        return;
    }
    case Fault::Long: {
        // The padding sits in the code field: a reader that stops after the
        // first chunk finds no comma, one that reads on finds code 01, the
        // balance and the version intact.
        const std::string reply = m_desk.handle(fields);
        const std::size_t comma = reply.find(',');
        std::string code = reply.substr(0, comma);
        code.resize(std::max(code.size(), kLongReplyLength - (reply.size() - comma)), ' ');
        response.set_content(code + reply.substr(comma), kReplyType);
        return;
    }
    case Fault::Silent:
        m_log.note("fault silent: holding a request without an answer\n");
        stoppingWithin(std::chrono::hours(24 * 365));
        dropConnection(request);
        return;
    case Fault::Drop:
        m_log.note("fault drop: closing a connection without an answer\n");
        dropConnection(request);
        return;
    case Fault::Code95:
        response.set_content(m_desk.reply(kCodeTemporaryFailure, fields), kReplyType);
        return;
    case Fault::Http500:
        response.status = 500;
        response.set_content("Internal Server Error\n", kReplyType);
        return;
    case Fault::Garbage:
        response.set_content("garbage", kReplyType);
        return;
    }
}

void GatewayServer::stop()
{
    {
        const std::lock_guard lock(m_stopMutex);
        m_stopping = true;
    }
    m_stopSignal.notify_all();
    std::vector<int> ports;
    for (Listener &listener : m_listeners) {
        listener.server->stop();
        ports.push_back(listener.port);
    }
    // After the listeners, so that no connection is accepted behind it.
    endReadingOfConnections(ports);
    for (Listener &listener : m_listeners) {
        if (listener.thread.joinable())
            listener.thread.join();
    }
    m_listeners.clear();
}

} // namespace pelmora::gateway
