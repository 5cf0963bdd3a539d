/*
 * Builds the HTML pages of the local service. webPage picks a page by exact path, reads the user
 * ID, PIN and program version from the raw query through FormFields, and puts a body inside the
 * shared page template. indexPage links to the same five paths. Values from the query and the
 * service version go through htmlEscape before they enter the markup.
 */
#include "web_pages.h"

#include "form_fields.h"

namespace pelmora::gateway {

namespace {

// The title is escaped and used twice, as the document title and the h1. The body goes in as is,
// so callers escape whatever they put into it.
std::string page(const std::string &title, const std::string &body)
{
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + htmlEscape(title) +
           "</title>\n<style>body{font-family:Verdana,sans-serif;max-width:40em;margin:2em auto;line-height:1.4}"
           "code,pre{background:#eee;padding:0 .2em}</style>\n</head>\n<body>\n<h1>" +
           htmlEscape(title) + "</h1>\n" + body + "</body>\n</html>\n";
}

} // namespace

// Replaces the five characters that matter in HTML text and quoted attributes and copies every
// other byte, so UTF-8 sequences pass through unchanged: "a<b" gives "a&lt;b". The reserve is only
// a starting size, since entities make the output longer.
std::string htmlEscape(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::optional<std::string> webPage(const std::string &path, const std::string &query, const AccountStore &accounts,
                                   const std::string &version)
{
    // The program puts its values in unescaped, so a PIN holding "&" arrives
    // cut; only the user ID and version are read, and the PIN to look up the
    // balance on the buy page.
    const FormFields fields = FormFields::parse(query);
    const std::string user = textFromOctets(fields.value("UID"));
    // "PWD" is taken whenever it is present, even when empty; only otherwise is "PW" read.
    const std::string pin = fields.has("PWD") ? fields.value("PWD") : fields.value("PW");
    const std::string clientVersion = textFromOctets(fields.value("Ver"));
    const std::string account = "<p>Account: <strong>" + htmlEscape(user.empty() ? "(none)" : user) +
                                "</strong>, program version " + htmlEscape(clientVersion) + "</p>\n";
    if (path == "/buy/buy.asp") {
        // Gets the raw UID octets, not the decoded text. An empty result shows the no-account line
        // instead of a balance.
        const std::optional<int> balance = accounts.balance(fields.value("UID"), pin);
        const std::string left = balance ? "<p>Messages left: " + std::to_string(*balance) + "</p>\n"
                                         : "<p>No account with this user ID and PIN.</p>\n";
        return page("Pelmora - Buy Messages", account + left +
                                                  "<p>This local service sells nothing: balances come from its "
                                                  "accounts file and last until it stops.</p>\n");
    }
    if (path == "/logolib/logo.asp") {
        return page("Pelmora - Picture Library",
                    account + "<p>Pictures for the picture tab: any GIF, JPG, BMP, NOL or NGG file of 72 x 14 "
                              "or 72 x 28 pixels will do.</p>\n");
    }
    if (path == "/ringlib/ring.asp") {
        return page("Pelmora - Ringtone Library",
                    account + "<p>Copy a ringtone into the ringtone tab:</p>\n<pre>abc:d=4,o=5,b=63:c</pre>\n"
                              "<pre>abc:d=4,o=5,b=125:8c6,8e6,4g.6</pre>\n");
    }
    if (path == "/upgrade/upgrade.asp") {
        return page("Pelmora - Update", account + "<p>The service offers version " + htmlEscape(version) +
                                            ".</p>\n");
    }
    if (path == "/signup.asp") {
        return page("Pelmora - Sign Up",
                    account + "<p>Accounts of this local service are lines <code>USER,PIN,BALANCE</code> in "
                              "the file given with <code>--accounts</code>.</p>\n");
    }
    // Paths match exactly, case included, and the query is not part of them; the root path also
    // gives nothing here, since indexPage serves it.
    return std::nullopt;
}

std::string indexPage(const std::string &version)
{
    // Only the version is escaped; the links are fixed paths that webPage answers.
    return page("Pelmora gateway",
                "<p>A local messaging service for Pelmora " + htmlEscape(version) +
                    ". Messages are posted to <code>/sms/sms.asp</code>.</p>\n<ul>\n"
                    "<li><a href=\"/buy/buy.asp\">Buy Messages</a></li>\n"
                    "<li><a href=\"/logolib/logo.asp\">Picture Library</a></li>\n"
                    "<li><a href=\"/ringlib/ring.asp\">Ringtone Library</a></li>\n"
                    "<li><a href=\"/upgrade/upgrade.asp\">Update</a></li>\n"
                    "<li><a href=\"/signup.asp\">Sign Up</a></li>\n</ul>\n");
}

} // namespace pelmora::gateway
