#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pelmora::gateway {

// Ways the service misbehaves on demand, so the program's handling of a
// poor service can be tried against a real one.
enum class Fault
{
    None,
    Delay,   // answers after the delay
    Silent,  // never answers; holds the connection until shutdown
    Drop,    // closes the connection without an answer
    Code95,  // answers "temporarily failed"
    Http500, // answers with an HTTP server error
    Garbage, // answers a line without commas
    Long,    // answers a valid reply of more than 3000 characters
};

std::optional<Fault> faultFromName(const std::string &name);
std::string faultName(Fault fault);

struct ListenAddress
{
    std::string host;
    int port = 0;

    // host:port, with IPv6 hosts in brackets.
    std::string text(int boundPort) const;
};

struct GatewayOptions
{
    std::optional<ListenAddress> http;
    std::optional<ListenAddress> https;
    std::string certPath;
    std::string keyPath;
    std::string accountsPath;
    std::string logPath;
    std::string version = "2.01";
    Fault fault = Fault::None;
    int delayMs = 3000;
    bool allowPublic = false;
    bool help = false;
};

struct ParsedOptions
{
    GatewayOptions options;
    std::string error; // empty when the command line was understood
};

ParsedOptions parseOptions(const std::vector<std::string> &arguments);

// "127.0.0.1:8080", "localhost:0", "[::1]:8443".
std::optional<ListenAddress> parseListenAddress(const std::string &text);

// 127.0.0.0/8, ::1 and localhost.
bool isLoopbackHost(const std::string &host);

std::string usageText();

} // namespace pelmora::gateway
