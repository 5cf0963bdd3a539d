/*
 * Turns the decoded form of one message-page request into the reply line "code,balance,version"
 * and records what was delivered. handle checks the fields, the account and the recipient in that
 * order, charges the account only once the request is well formed, and then passes plain text to
 * deliverText or a hex payload to deliverPayload. deliverPayload reads the user data header; parts
 * of a concatenated message wait in m_pending, guarded by m_pendingMutex, until all of them have
 * arrived. deliverDecoded then picks a decoder by destination port, and any decoding failure ends
 * in deliverRaw. Refusals and waiting parts go to the log as notes, and deliveries as records that
 * carry a JSON entry and console text.
 */
#include "message_desk.h"

#include <QJsonArray>

#include <algorithm>
#include <cstdio>

namespace pelmora::gateway {

namespace {

// Parts that never complete are forgotten after a while, and only so many
// unfinished messages are kept.
constexpr auto kPendingLifetime = std::chrono::minutes(30);
// When a new message arrives and the map is full, the entry with the oldest start time is evicted
// to make room.
constexpr std::size_t kMaxPendingMessages = 256;

QString qs(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

// Control characters would steer the terminal; the console shows them as "?".
std::string printable(const std::string &utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes below 0x20 other than newline, and 0x7F, become "?", so "a\tb" shows as "a?b".
        // Bytes of 0x80 and above are kept, which leaves UTF-8 sequences whole.
        out += (u < 0x20 && c != '\n') || u == 0x7F ? '?' : c;
    }
    return out;
}

// Every line gets four leading spaces, including the line after a trailing newline, and the result
// always ends with a newline.
std::string indented(const std::string &text)
{
    std::string out = "    ";
    for (const char c : printable(text)) {
        out += c;
        if (c == '\n')
            out += "    ";
    }
    return out + "\n";
}

// One console line per bitmap row, indented like the other message text.
std::string rowsText(const Bitmap &bitmap)
{
    std::string out;
    for (const std::string &row : bitmap.rows())
        out += "    " + row + "\n";
    return out;
}

QJsonArray rowsJson(const Bitmap &bitmap)
{
    QJsonArray rows;
    for (const std::string &row : bitmap.rows())
        rows.append(qs(row));
    return rows;
}

void addBitmap(QJsonObject &entry, const Bitmap &bitmap)
{
    entry.insert(QStringLiteral("width"), bitmap.width);
    entry.insert(QStringLiteral("height"), bitmap.height);
    entry.insert(QStringLiteral("rows"), rowsJson(bitmap));
}

// Shows the port as four uppercase hex digits, so 4660 gives "port 1234". The text is used in the
// log and in the key for pending parts.
std::string portText(std::optional<int> port)
{
    if (!port)
        return "no port";
    char text[16];
    std::snprintf(text, sizeof text, "port %04X", static_cast<unsigned>(*port));
    return text;
}

} // namespace

MessageDesk::MessageDesk(AccountStore &accounts, DeliveryLog &log, std::string version)
    : m_accounts(accounts)
    , m_log(log)
    , m_version(std::move(version))
{
}

// For example, code "01", balance 12 and version "2.01" give "01,12,2.01".
std::string MessageDesk::reply(const std::string &code, int balance) const
{
    return code + "," + std::to_string(balance) + "," + m_version;
}

std::string MessageDesk::reply(const std::string &code, const FormFields &fields) const
{
    // Looks the balance up again from the raw UID and PW, so an unknown account or a wrong PIN
    // reports 0.
    return reply(code, m_accounts.balance(fields.value("UID"), fields.value("PW")).value_or(0));
}

std::string MessageDesk::handle(const FormFields &fields)
{
    // The user name is converted to text for log lines only; account lookups below use the raw
    // field bytes.
    const std::string user = textFromOctets(fields.value("UID"));
    // M is not required here: a balance query does without it, and it is checked after the account
    // and the recipient.
    for (const char *required : {"N", "UID", "PW", "VER"}) {
        if (!fields.has(required)) {
            m_log.note(std::string("refused (97): field ") + required + " missing, user \"" + printable(user) +
                       "\"\n");
            // The balance comes from the fields, so a known account gets its real balance even
            // when the request is refused.
            return reply(kCodeParameterError, fields);
        }
    }
    const std::optional<int> balance = m_accounts.balance(fields.value("UID"), fields.value("PW"));
    if (!balance) {
        m_log.note("refused (99): no account \"" + printable(user) + "\" with that PIN\n");
        return reply(kCodeBadAccount, 0);
    }
    const std::string recipient = fields.value("N");
    // A recipient of "?" asks for the balance and is never charged.
    if (recipient == "?") {
        m_log.note("balance query by " + printable(user) + ": " + std::to_string(*balance) + " left\n");
        return reply(kCodeAccountOk, *balance);
    }
    // The recipient needs at least one ASCII digit: "+44 7" passes and "abc" is refused.
    if (std::none_of(recipient.begin(), recipient.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        m_log.note("refused (96): recipient \"" + printable(textFromOctets(recipient)) + "\" has no digits, user " +
                   printable(user) + "\n");
        return reply(kCodeBadRecipient, *balance);
    }
    const std::string field = fields.value("M");
    if (field.empty()) {
        m_log.note("refused (97): field M missing or empty, user " + printable(user) + "\n");
        return reply(kCodeParameterError, *balance);
    }
    Decoded<HexPayload> payload;
    // A field that does not look like hex is delivered as text; a field that does must split
    // cleanly, or it is refused.
    if (looksLikeHexPayload(field)) {
        payload = splitHexPayload(field);
        if (!payload.value) {
            m_log.note("refused (97): malformed payload from " + printable(user) + ": " + payload.error + "\n" +
                       indented(textFromOctets(field)));
            return reply(kCodeParameterError, *balance);
        }
        // More than one short message holds could never reach a phone.
        const std::size_t octets = userDataOctets(*payload.value);
        // Both payload checks come before the charge, so a refused payload costs nothing.
        if (octets > kMaxUserDataOctets) {
            m_log.note("refused (97): payload from " + printable(user) + " of " + std::to_string(octets) +
                       " octets of user data header and data, more than the " +
                       std::to_string(kMaxUserDataOctets) + " of one short message\n" +
                       indented(textFromOctets(field)));
            return reply(kCodeParameterError, *balance);
        }
    }
    // The charge checks the account again and can still refuse it; this 99 path writes no note.
    const AccountStore::Charge charge = m_accounts.charge(fields.value("UID"), fields.value("PW"));
    if (charge.outcome == AccountStore::ChargeOutcome::BadAccount)
        return reply(kCodeBadAccount, 0);
    if (charge.outcome == AccountStore::ChargeOutcome::NoBalance) {
        m_log.note("refused (98): no messages left for " + printable(user) + "\n");
        return reply(kCodeNoBalance, charge.balance);
    }
    // The Sender holds the text forms for display, while the raw field goes to the delivery
    // methods unchanged.
    const Sender from{user, textFromOctets(recipient), textFromOctets(fields.value("O")),
                      textFromOctets(fields.value("VER"))};
    if (payload.value)
        deliverPayload(from, field, *payload.value, charge.balance);
    else
        deliverText(from, field, charge.balance);
    // The reply shows the balance left after the charge.
    return reply(kCodeSent, charge.balance);
}

QJsonObject MessageDesk::baseEntry(const Sender &from, const char *kind, int balance) const
{
    QJsonObject entry;
    entry.insert(QStringLiteral("kind"), QString::fromLatin1(kind));
    entry.insert(QStringLiteral("user"), qs(from.user));
    entry.insert(QStringLiteral("recipient"), qs(from.recipient));
    entry.insert(QStringLiteral("sender"), qs(from.sender));
    entry.insert(QStringLiteral("version"), qs(from.version));
    entry.insert(QStringLiteral("balance"), balance);
    // "text" is always present, empty until a caller overwrites it.
    entry.insert(QStringLiteral("text"), QString());
    return entry;
}

std::string MessageDesk::heading(const char *what, const Sender &from, int balance)
{
    return std::string(what) + " to " + printable(from.recipient) + " from \"" + printable(from.sender) +
           "\" (user " + printable(from.user) + ", " + std::to_string(balance) + " left)";
}

void MessageDesk::deliverText(const Sender &from, const std::string &field, int balance)
{
    // A leading backslash marks a flash message; "\n" is a line break. The
    // client turns every other backslash into "/", so there is no escape.
    const bool flash = field.front() == '\\';
    std::string body = flash ? field.substr(1) : field;
    std::string withBreaks;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '\\' && i + 1 < body.size() && body[i + 1] == 'n') {
            withBreaks += '\n';
            ++i;
        } else {
            withBreaks += body[i];
        }
    }
    // The text conversion runs after the "\n" sequences become line breaks; "m" keeps the field
    // exactly as sent.
    const std::string text = textFromOctets(withBreaks);
    QJsonObject entry = baseEntry(from, flash ? "flash" : "text", balance);
    entry.insert(QStringLiteral("text"), qs(text));
    entry.insert(QStringLiteral("m"), qs(textFromOctets(field)));
    m_log.record(entry, nullptr,
                 heading(flash ? "flash message" : "text message", from, balance) + ":\n" + indented(text));
}

void MessageDesk::deliverPayload(const Sender &from, const std::string &field, const HexPayload &payload,
                                 int balance)
{
    // If the header cannot be read, the whole message is logged raw, with the original field as
    // its shown data.
    const Decoded<UserDataHeader> header = parseHeaderSegment(payload.header);
    if (!header.value) {
        QJsonObject entry = baseEntry(from, "raw", balance);
        entry.insert(QStringLiteral("m"), qs(field));
        deliverRaw(from, entry, header.error, field, balance);
        return;
    }
    const std::optional<Concatenation> part = header.value->concatenation;
    // A message with no concatenation element, or one whose total is 1, is delivered at once
    // without touching m_pending.
    if (!part || part->total == 1) {
        QJsonObject entry;
        entry.insert(QStringLiteral("m"), qs(field));
        deliverDecoded(from, header.value->destinationPort, payload.data, entry, balance);
        return;
    }

    // 3GPP TS 23.040, 9.2.3.24.1: parts of one message share the reference;
    // they are told apart from other senders' by who sent them and where.
    const std::string key = from.user + '\x1f' + from.recipient + '\x1f' + from.sender + '\x1f' +
                            portText(header.value->destinationPort) + '\x1f' + std::to_string(part->reference) +
                            '\x1f' + std::to_string(part->total);
    // The key joins sender, recipient, user, port, reference and total with 0x1F separators, so
    // equal references from different senders never mix.
    PendingMessage complete;
    {
        const std::lock_guard lock(m_pendingMutex);
        const auto now = std::chrono::steady_clock::now();
        // Expired entries are removed on every part, while the lock is held.
        std::erase_if(m_pending, [now](const auto &item) { return now - item.second.started > kPendingLifetime; });
        auto found = m_pending.find(key);
        if (found == m_pending.end()) {
            if (m_pending.size() >= kMaxPendingMessages) {
                m_pending.erase(std::min_element(m_pending.begin(), m_pending.end(), [](const auto &a, const auto &b) {
                    return a.second.started < b.second.started;
                }));
            }
            found = m_pending.emplace(key, PendingMessage{{}, {}, now}).first;
        }
        // A repeated sequence number overwrites the earlier part. The message completes only when
        // the count of distinct sequence numbers reaches the total.
        found->second.parts[part->sequence] = payload.data;
        found->second.fields[part->sequence] = field;
        // A part that leaves the message unfinished gets a note only, with no record.
        if (static_cast<int>(found->second.parts.size()) < part->total) {
            m_log.note(heading("part", from, balance) + ": part " + std::to_string(part->sequence) + " of " +
                       std::to_string(part->total) + ", reference " + std::to_string(part->reference) + "\n");
            return;
        }
        // The finished message is moved out and erased under the lock, so decoding and logging run
        // outside it.
        complete = std::move(found->second);
        m_pending.erase(found);
    }
    Octets joined;
    QJsonArray fields;
    // The data of every part is joined into one octet string, and each part's original field is
    // kept alongside in the same order.
    for (const auto &[sequence, data] : complete.parts) {
        joined.insert(joined.end(), data.begin(), data.end());
        fields.append(qs(complete.fields[sequence]));
    }
    QJsonObject entry;
    entry.insert(QStringLiteral("m_parts"), fields);
    // The reference and the total come from the last part; every part under this key shares them.
    entry.insert(QStringLiteral("reference"), part->reference);
    entry.insert(QStringLiteral("parts"), part->total);
    deliverDecoded(from, header.value->destinationPort, joined, entry, balance);
}

void MessageDesk::deliverDecoded(const Sender &from, std::optional<int> port, const Octets &data, QJsonObject extra,
                                 int balance)
{
    // Entries from extra are added over the base entry, and "port" is set only when the header
    // named a port.
    auto withBase = [&](const char *kind) {
        QJsonObject entry = baseEntry(from, kind, balance);
        for (auto it = extra.begin(); it != extra.end(); ++it)
            entry.insert(it.key(), it.value());
        if (port)
            entry.insert(QStringLiteral("port"), *port);
        return entry;
    };
    // When decoding fails, the hex of the data (the joined data, for a multipart message) is what
    // the log shows.
    const std::string shownData = hexFromOctets(data);
    // A missing port equals none of the known ports, so it falls through to the final branch.
    if (port == kPortRingtone) {
        const Decoded<Ringtone> tone = decodeRingtone(data);
        if (!tone.value)
            return deliverRaw(from, withBase("raw"), "ringtone: " + tone.error, shownData, balance);
        QJsonObject entry = withBase("ringtone");
        entry.insert(QStringLiteral("rtttl"), qs(tone.value->rtttl));
        entry.insert(QStringLiteral("title"), qs(tone.value->title));
        entry.insert(QStringLiteral("tempo"), tone.value->tempo);
        QJsonArray notes;
        for (const RingtoneNote &n : tone.value->notes) {
            QJsonObject note;
            note.insert(QStringLiteral("note"), qs(n.note));
            // A note without an octave is logged as a JSON null.
            note.insert(QStringLiteral("octave"), n.octave ? QJsonValue(*n.octave) : QJsonValue());
            note.insert(QStringLiteral("duration"), n.duration);
            note.insert(QStringLiteral("dotted"), n.dotted);
            notes.append(note);
        }
        entry.insert(QStringLiteral("notes"), notes);
        m_log.record(entry, nullptr,
                     heading("ringtone", from, balance) + ":\n" + indented(tone.value->rtttl));
    } else if (port == kPortOperatorLogo) {
        const Decoded<OperatorLogo> logo = decodeOperatorLogo(data);
        if (!logo.value)
            return deliverRaw(from, withBase("raw"), "operator logo: " + logo.error, shownData, balance);
        QJsonObject entry = withBase("logo");
        entry.insert(QStringLiteral("mcc"), qs(logo.value->mcc));
        entry.insert(QStringLiteral("mnc"), qs(logo.value->mnc));
        addBitmap(entry, logo.value->bitmap);
        // Passing the bitmap lets the log keep the picture; text and raw records pass nullptr.
        m_log.record(entry, &logo.value->bitmap,
                     heading("operator logo", from, balance) + " for network " + logo.value->mcc + " " +
                         logo.value->mnc + ":\n" + rowsText(logo.value->bitmap));
    } else if (port == kPortCallerGroupGraphic) {
        const Decoded<Bitmap> bitmap = decodeOtaBitmap(data.data(), data.size());
        if (!bitmap.value)
            return deliverRaw(from, withBase("raw"), "caller group graphic: " + bitmap.error, shownData, balance);
        QJsonObject entry = withBase("group");
        addBitmap(entry, *bitmap.value);
        m_log.record(entry, &*bitmap.value,
                     heading("caller group graphic", from, balance) + ":\n" + rowsText(*bitmap.value));
    } else if (port == kPortPictureMessage) {
        const Decoded<PictureMessage> picture = decodePictureMessage(data);
        if (!picture.value)
            return deliverRaw(from, withBase("raw"), "picture message: " + picture.error, shownData, balance);
        QJsonObject entry = withBase("picture");
        entry.insert(QStringLiteral("text"), qs(picture.value->text));
        addBitmap(entry, picture.value->bitmap);
        m_log.record(entry, &picture.value->bitmap,
                     heading("picture message", from, balance) + ":\n" + indented(picture.value->text) +
                         rowsText(picture.value->bitmap));
    } else {
        // Any port without a decoder is logged raw, with the port in hex or "no port".
        deliverRaw(from, withBase("raw"), "unknown destination " + portText(port), shownData, balance);
    }
}

void MessageDesk::deliverRaw(const Sender &from, QJsonObject entry, const std::string &why,
                             const std::string &shownField, int balance)
{
    // kind is set to "raw" over whatever the caller's entry held, so a failed decode never keeps a
    // decoded kind.
    entry.insert(QStringLiteral("kind"), QStringLiteral("raw"));
    entry.insert(QStringLiteral("error"), qs(why));
    m_log.record(entry, nullptr,
                 heading("unrecognised payload", from, balance) + ": " + why + "\n" + indented(shownField));
}

} // namespace pelmora::gateway
