/*
 * Turns the gateway's command line into GatewayOptions and checks the result. parseOptions walks
 * the arguments once, taking "--name value" or "--name=value", and hands listener addresses to
 * parseListenAddress, fault modes to faultFromName and numbers to parseNumber. The first problem
 * ends parsing, with its message in ParsedOptions::error. After the loop it adds the default HTTP
 * listener, requires a certificate and key for HTTPS, and uses isLoopbackHost to refuse any
 * non-loopback host unless --public was given. faultFromName and faultName read the same table, so
 * a name and its fault convert both ways.
 */
#include "gateway_options.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <utility>

namespace pelmora::gateway {

namespace {

// Fault::None is not in the table. Both lookups handle it through the text "none", so any fault
// missing here reads back as "none".
constexpr std::array kFaultNames = {
    std::pair{Fault::Delay, "delay"},     std::pair{Fault::Silent, "silent"},
    std::pair{Fault::Drop, "drop"},       std::pair{Fault::Code95, "code95"},
    std::pair{Fault::Http500, "http500"}, std::pair{Fault::Garbage, "garbage"},
    std::pair{Fault::Long, "long"},
};

// Accepts only text that is entirely a decimal number within [minimum, maximum]. For example,
// "80x", "" and "+5" fail, and so does "65536" against a maximum of 65535. An overflowing value
// makes from_chars report an error rather than wrap.
std::optional<int> parseNumber(const std::string &text, int minimum, int maximum)
{
    int value = 0;
    const char *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<Fault> faultFromName(const std::string &name)
{
    if (name == "none")
        return Fault::None;
    for (const auto &[fault, faultText] : kFaultNames) {
        if (name == faultText)
            return fault;
    }
    return std::nullopt;
}

std::string faultName(Fault fault)
{
    for (const auto &[known, faultText] : kFaultNames) {
        if (known == fault)
            return faultText;
    }
    return "none";
}

std::string ListenAddress::text(int boundPort) const
{
    // A host that holds a colon is taken to be IPv6 and put in brackets, so "::1" with 8443 gives
    // "[::1]:8443". The caller passes the port it actually bound, so a request for port 0 can show
    // the real port.
    const std::string shownHost = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    return shownHost + ":" + std::to_string(boundPort);
}

std::optional<ListenAddress> parseListenAddress(const std::string &text)
{
    ListenAddress address;
    std::string portText;
    // Bracketed form: in "[::1]:8443", close is 4 and text[5] is ':', giving host "::1" and port
    // "8443". "[::1]" with no port fails because close + 1 reaches the end.
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':')
            return std::nullopt;
        address.host = text.substr(1, close - 1);
        portText = text.substr(close + 2);
    } else {
        // The last colon splits host from port, so "localhost:0" gives host "localhost" and port
        // "0".
        const std::size_t colon = text.rfind(':');
        if (colon == std::string::npos)
            return std::nullopt;
        address.host = text.substr(0, colon);
        portText = text.substr(colon + 1);
        // A bare IPv6 address cannot be told from its port.
        if (address.host.find(':') != std::string::npos)
            return std::nullopt;
    }
    // Port 0 is accepted; the server binds any free port for it.
    const std::optional<int> port = parseNumber(portText, 0, 65535);
    // An empty host, as in ":8080" or "[]:80", is refused.
    if (address.host.empty() || !port)
        return std::nullopt;
    address.port = *port;
    return address;
}

bool isLoopbackHost(const std::string &host)
{
    // Only ASCII letters are lowered, and only for the "localhost" comparison; inet_pton below
    // gets the host as written.
    std::string lower = host;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    if (lower == "localhost")
        return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    // Only the exact address ::1 matches; every other IPv6 address, including a mapped IPv4 one,
    // compares unequal.
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1)
        return std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0;
    return false;
}

ParsedOptions parseOptions(const std::vector<std::string> &arguments)
{
    ParsedOptions parsed;
    GatewayOptions &o = parsed.options;
    // Records the message and returns a copy of parsed, so the caller sees the options read so far
    // together with the error.
    auto fail = [&parsed](std::string message) {
        parsed.error = std::move(message);
        return parsed;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> value;
        // Only arguments starting with "--" are split at '='. "--delay-ms=500" gives name
        // "--delay-ms" and value "500", while "-h=x" stays whole and is then an unknown option.
        if (const std::size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        if (name == "--help" || name == "-h") {
            o.help = true;
            continue;
        }
        if (name == "--public") {
            o.allowPublic = true;
            continue;
        }
        static const std::array kWithValue = {"--listen",  "--listen-https", "--cert",  "--key",     "--accounts",
                                              "--version", "--log",          "--fault", "--delay-ms"};
        // Flags that take no value were handled above; any other name must be in this list.
        if (std::find(kWithValue.begin(), kWithValue.end(), name) == kWithValue.end())
            return fail("unknown option " + name);
        if (!value) {
            // The next argument is taken as the value even when it looks like an option, so "--log
            // --public" logs to a file named "--public".
            if (i + 1 >= arguments.size())
                return fail(name + " needs a value");
            value = arguments[++i];
        }
        // A repeated option overwrites its earlier value, so the last one wins.
        if (name == "--listen" || name == "--listen-https") {
            const std::optional<ListenAddress> address = parseListenAddress(*value);
            if (!address)
                return fail(name + ": expected ADDRESS:PORT (IPv6 in brackets), got \"" + *value + "\"");
            (name == "--listen" ? o.http : o.https) = address;
        } else if (name == "--cert") {
            o.certPath = *value;
        } else if (name == "--key") {
            o.keyPath = *value;
        } else if (name == "--accounts") {
            o.accountsPath = *value;
        } else if (name == "--version") {
            // The version becomes the last comma-separated field of every reply, so a comma or a
            // line break in it would change how the reply splits.
            if (value->empty() || value->find_first_of(",\r\n") != std::string::npos)
                return fail("--version: the announced version must be non-empty and hold no comma or line break");
            o.version = *value;
        } else if (name == "--log") {
            o.logPath = *value;
        } else if (name == "--fault") {
            const std::optional<Fault> fault = faultFromName(*value);
            if (!fault)
                return fail("--fault: unknown mode \"" + *value +
                            "\" (delay, silent, drop, code95, http500, garbage, long or none)");
            o.fault = *fault;
        } else if (name == "--delay-ms") {
            // The upper bound of 3,600,000 ms is one hour.
            const std::optional<int> delay = parseNumber(*value, 0, 3'600'000);
            if (!delay)
                return fail("--delay-ms: expected a number of milliseconds, got \"" + *value + "\"");
            o.delayMs = *delay;
        }
    }
    // --help returns before the defaults and checks, so it works alongside options that would
    // otherwise fail those checks.
    if (o.help)
        return parsed;
    // The default listener applies only when neither --listen nor --listen-https was given.
    if (!o.http && !o.https)
        o.http = ListenAddress{"127.0.0.1", 8080};
    if (o.https && (o.certPath.empty() || o.keyPath.empty()))
        return fail("--listen-https needs --cert FILE and --key FILE");
    // Every configured listener must pass the loopback check; the first one that fails ends
    // parsing.
    for (const std::optional<ListenAddress> &address : {o.http, o.https}) {
        if (address && !o.allowPublic && !isLoopbackHost(address->host))
            return fail("refusing to listen on " + address->host +
                        ": not a loopback address (127.0.0.0/8, ::1, localhost); add --public to allow it");
    }
    return parsed;
}

std::string usageText()
{
    return R"(Usage: pelmora-gateway [options]

A local messaging service for Pelmora: answers the message page
/sms/sms.asp over HTTP and HTTPS, keeps the balance of its accounts and shows
every delivered message, decoded, on the console and in a JSON-lines log.

Options:
  --listen ADDRESS:PORT        HTTP listener (default 127.0.0.1:8080 when no
                               listener is given). Port 0 picks a free port.
  --listen-https ADDRESS:PORT  HTTPS listener; needs --cert and --key.
  --cert FILE                  PEM certificate for HTTPS.
  --key FILE                   PEM private key for HTTPS.
  --accounts FILE              Accounts, one a line: USER,PIN,BALANCE.
                               Empty lines and lines starting with # are
                               skipped. Balances live in memory only.
  --version TEXT               The program version the service announces
                               (default 2.01).
  --log FILE                   JSON-lines log of delivered messages; pictures
                               are written as PNG files beside it.
  --fault MODE                 Misbehave on purpose: delay, silent, drop,
                               code95, http500, garbage, long (or none).
  --delay-ms N                 Delay of the "delay" fault (default 3000).
  --public                     Allow a listener on a non-loopback address.
  --help                       Show this text.

Once a listener is bound, one line is printed for it:
  listening http 127.0.0.1:PORT
  listening https 127.0.0.1:PORT
SIGTERM or SIGINT stops the service.
)";
}

} // namespace pelmora::gateway
