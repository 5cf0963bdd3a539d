/*
 * Reads contacts from vCard or CSV text, merges them into a PhoneBook as "name | digits" entries,
 * and writes entries back out as vCard 3.0. readContactsFile loads the file under a size limit,
 * and parseContacts picks the format from the first non-blank line. vCard text is unfolded into
 * logical lines, parsed into content lines and gathered card by card. CSV text is split into
 * records and mapped to contacts by its header names. Each failure comes back as a ContactsRead
 * holding a problem and, where one applies, a line number; contactsProblemText turns that into a
 * message.
 */
#include "recipients/contacts_file.h"

#include "base/recipient_number.h"
#include "base/text_codec.h"
#include "base/text_file.h"
#include "recipients/phone_book.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace pelmora {

namespace {

// RFC 6350, 3.2: a content line is folded after at most 75 octets.
constexpr qsizetype kMaxLineOctets = 75;

// A line counts as blank when every character is white space or a control character, so an empty
// line, or one holding only a carriage return or NUL, is blank.
bool isBlank(const QString &line)
{
    for (const QChar c : line) {
        if (!c.isSpace() && c.category() != QChar::Other_Control)
            return false;
    }
    return true;
}

// Drops a single leading U+FEFF, so a byte order mark left over from decoding does not become part
// of the first line.
QString withoutByteOrderMark(const QString &text)
{
    return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
}

// ---------------------------------------------------------------- vCard

// A content line: [group "."] name *(";" param) ":" value (RFC 6350, 3.3).
struct ContentLine
{
    QString name; // upper case, without its group
    QString encoding; // upper case; "QUOTED-PRINTABLE" also for a bare 2.1 parameter
    QString charset;
    // Set by VALUE=uri in any letter case; telephoneNumber then gives no number for a value that
    // is not tel:.
    bool uriValue = false;
    // Everything after the value colon, still in its transfer encoding and still
    // backslash-escaped.
    QString value;
};

// The first ":" that is not inside a quoted parameter value; -1 when none.
qsizetype valueColon(const QString &line)
{
    // Every double quote toggles the quoted state, and quotes cannot be escaped. For
    // TEL;X="a:b":123, the colon inside the quotes is skipped and the one before 123 is returned.
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'"')
            quoted = !quoted;
        else if (line[i] == u':' && !quoted)
            return i;
    }
    return -1;
}

// The quotes stay in the parts, so parameter values still need unquoted. At least one part always
// comes back: "TEL;TYPE=CELL" gives "TEL" and "TYPE=CELL", and an empty text gives one empty part.
QStringList splitOutsideQuotes(const QString &text, QChar separator)
{
    QStringList parts;
    QString part;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        if (c == separator && !quoted) {
            parts << part;
            part.clear();
        } else {
            part += c;
        }
    }
    parts << part;
    return parts;
}

// Trims first, then strips one pair of surrounding quotes; a lone quote character is left as it
// is.
QString unquoted(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() >= 2 && trimmed.startsWith(u'"') && trimmed.endsWith(u'"'))
        return trimmed.mid(1, trimmed.size() - 2);
    return trimmed;
}

// Gives nothing for a line without a value colon. The group prefix is cut at the last dot of the
// name, so "item1.TEL" becomes TEL. Parameters other than ENCODING, CHARSET, VALUE and the bare
// 2.1 encodings are ignored, and a repeated parameter overwrites the earlier one.
std::optional<ContentLine> parseContentLine(const QString &line)
{
    const qsizetype colon = valueColon(line);
    if (colon < 0)
        return std::nullopt;
    const QStringList head = splitOutsideQuotes(line.left(colon), u';');
    ContentLine content;
    // head is never empty, because splitOutsideQuotes always returns at least one part.
    const QString name = head.first().trimmed();
    content.name = name.mid(name.lastIndexOf(u'.') + 1).toUpper();
    content.value = line.mid(colon + 1);
    for (qsizetype i = 1; i < head.size(); ++i) {
        const QString param = head[i].trimmed();
        const qsizetype equals = param.indexOf(u'=');
        const QString key = (equals < 0 ? param : param.left(equals)).trimmed().toUpper();
        // A parameter without "=" gets an empty value; the bare 2.1 encoding check below relies on
        // that.
        const QString value = equals < 0 ? QString() : unquoted(param.mid(equals + 1));
        if (key == u"ENCODING")
            content.encoding = value.toUpper();
        else if (key == u"CHARSET")
            content.charset = value;
        else if (key == u"VALUE")
            content.uriValue = value.compare(u"uri", Qt::CaseInsensitive) == 0;
        // vCard 2.1 names an encoding without "ENCODING=".
        else if (equals < 0 && (key == u"QUOTED-PRINTABLE" || key == u"BASE64"))
            content.encoding = key;
    }
    return content;
}

// -1 marks a character that is not hex; quotedPrintableBytes then copies the "=" as a literal.
int hexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    return -1;
}

// RFC 2045, 6.7: "=" and two hex digits is an octet; anything else stays as it is.
QByteArray quotedPrintableBytes(const QString &value)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // Two more characters must follow the "=". "=C3=A9" gives the octets C3 and A9, while a
        // trailing "=4" or "=G1" is copied as it stands.
        if (value[i] == u'=' && i + 2 < value.size() && hexValue(value[i + 1]) >= 0
            && hexValue(value[i + 2]) >= 0) {
            bytes += char(hexValue(value[i + 1]) * 16 + hexValue(value[i + 2]));
            i += 2;
        } else {
            // A literal character is added as UTF-8, so non-ASCII text mixed with escapes stays
            // intact when the charset is UTF-8.
            bytes += QString(value[i]).toUtf8();
        }
    }
    return bytes;
}

// UTF-8 is decoded strictly and falls back to Windows-1252 on any invalid sequence. The Latin-1
// names map to Windows-1252. Any other name goes to Qt's decoder, whose result is used only when
// it decodes without error.
QString decodeCharset(const QByteArray &bytes, const QString &charset)
{
    const QString name = charset.trimmed().toUpper();
    if (name == u"UTF-8" || name == u"UTF8") {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return text;
        return codec::fromWindows1252(bytes);
    }
    // Latin-1's printable characters are Windows-1252's.
    if (name == u"ISO-8859-1" || name == u"LATIN1" || name == u"WINDOWS-1252" || name == u"CP1252")
        return codec::fromWindows1252(bytes);
    if (!name.isEmpty()) {
        QStringDecoder named(name.toLatin1().constData(), QStringDecoder::Flag::Stateless);
        if (named.isValid()) {
            QString text = named.decode(bytes);
            if (!named.hasError())
                return text;
        }
    }
    // No charset, or one Qt does not know: as a text file.
    return codec::decodeTextFile(bytes);
}

// Only the transfer encoding is undone here; the RFC 6350 backslash escapes are left to the
// caller. "B" is the vCard 3.0 name for base64. White space is removed first so that a folded
// base64 value still decodes. Any other encoding returns the raw value.
QString decodedValue(const ContentLine &content)
{
    if (content.encoding == u"QUOTED-PRINTABLE")
        return decodeCharset(quotedPrintableBytes(content.value), content.charset);
    if (content.encoding == u"BASE64" || content.encoding == u"B") {
        QString compact = content.value;
        compact.remove(QRegularExpression(QStringLiteral("\\s")));
        return decodeCharset(QByteArray::fromBase64(compact.toLatin1()), content.charset);
    }
    return content.value;
}

// RFC 6350, 3.4: "\\", "\;", "\," and "\n" (or "\N"); any other backslash stays.
QString unescaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A backslash at the very end has nothing to escape and is copied on its own.
        if (c != u'\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar next = text[i + 1];
        if (next == u'n' || next == u'N')
            out += u'\n';
        else if (next == u'\\' || next == u';' || next == u',')
            out += next;
        else
            out += QStringView(text).sliced(i, 2);
        ++i;
    }
    return out;
}

// Splits at every separator that is not escaped; the parts stay escaped.
QStringList splitUnescaped(const QString &text, QChar separator)
{
    QStringList parts;
    QString part;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escaped pair is copied whole and stepped over, so "a\;b;c" splits into "a\;b" and
        // "c", with the escape still in place.
        if (text[i] == u'\\' && i + 1 < text.size()) {
            part += text[i];
            part += text[++i];
        } else if (text[i] == separator) {
            parts << part;
            part.clear();
        } else {
            part += text[i];
        }
    }
    parts << part;
    return parts;
}

// One component of a structured value; several values of it ("," apart) as one text.
QString componentText(const QString &component)
{
    // "Anne,Marie" becomes "Anne Marie". Empty values are removed, so ",," adds nothing and leaves
    // no stray blanks.
    QStringList values = splitUnescaped(component, u',');
    for (QString &value : values)
        value = unescaped(value).trimmed();
    values.removeAll(QString());
    return values.join(u' ');
}

// N is Family;Given;Additional;Prefixes;Suffixes: the name is "Given Family".
QString nameOfStructuredName(const QString &value)
{
    // components always has a first element. "Doe;John;;;" gives "John Doe". With a single
    // component only the family name is used, and an empty part leaves no extra blank.
    const QStringList components = splitUnescaped(value, u';');
    QStringList parts;
    if (components.size() > 1)
        parts << componentText(components[1]);
    parts << componentText(components[0]);
    parts.removeAll(QString());
    return parts.join(u' ');
}

QString telephoneNumber(const ContentLine &content)
{
    const QString value = unescaped(decodedValue(content)).trimmed();
    // RFC 3966: tel:+1-555-555-0100;ext=12; the parameters are no part of the number.
    if (value.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive)) {
        const QString number = value.mid(4);
        // Without a ";", indexOf returns -1 and left(-1) returns the whole string, so
        // "tel:+15550100" gives "+15550100".
        return number.left(number.indexOf(u';'));
    }
    // A URI of another scheme (sip:, xmpp:) holds no phone number.
    static const QRegularExpression kScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    // A value marked VALUE=uri that is not tel: is dropped even when it carries no scheme prefix.
    // A number such as "+1 555" never matches the scheme pattern, because it must begin with a
    // letter.
    if (content.uriValue || kScheme.match(value).hasMatch())
        return {};
    return value;
}

// Holds the first usable FN, N and ORG of a card and every TEL value in file order.
struct Card
{
    QString formattedName;
    QString structuredName;
    QString organization;
    QStringList phones;

    // The name falls back from FN to N to ORG, skipping any that is blank. Phones are passed on
    // unfiltered, including empty results from telephoneNumber.
    Contact contact() const
    {
        QString name = formattedName;
        if (name.trimmed().isEmpty())
            name = structuredName;
        if (name.trimmed().isEmpty())
            name = organization;
        return Contact{name, phones};
    }
};

// One unfolded line; line is the 1-based number of its first physical line, used in refusal
// messages.
struct LogicalLine
{
    QString text;
    int line; // where it begins
};

// Whether a line being unfolded has a quoted-printable value. The search for
// the value's colon goes on where it stopped, so a line of a million folds is
// scanned once, not once per fold.
class QuotedPrintableCheck
{
public:
    // Must be called for each new logical line, since the scan position refers to that line's
    // text.
    void restart()
    {
        m_scanned = 0;
        m_quoted = false;
        m_colonFound = false;
        m_quotedPrintable = false;
    }

    // Scans only characters not yet seen and stops for good at the first unquoted colon. The
    // answer is false until that colon appears and fixed after it. The text before the colon is
    // searched for QUOTED-PRINTABLE in any letter case.
    bool check(const QString &text)
    {
        for (; !m_colonFound && m_scanned < text.size(); ++m_scanned) {
            const QChar c = text[m_scanned];
            if (c == u'"') {
                m_quoted = !m_quoted;
            } else if (c == u':' && !m_quoted) {
                m_colonFound = true;
                m_quotedPrintable = QStringView(text).left(m_scanned).contains(QLatin1String("QUOTED-PRINTABLE"),
                                                                                Qt::CaseInsensitive);
            }
        }
        return m_quotedPrintable;
    }

    // The text lost its last character (the "=" of a soft line break).
    void chopped(const QString &text) { m_scanned = std::min(m_scanned, text.size()); }

private:
    // Index of the next character to scan, or one past the value colon once it is found.
    qsizetype m_scanned = 0;
    bool m_quoted = false;
    bool m_colonFound = false;
    bool m_quotedPrintable = false;
};

// Splits at the first colon rather than the value colon, which is enough for a VERSION line.
// "VERSION: 2.1 " matches; "X.VERSION:2.1" does not, because the group prefix is kept.
bool isVersionLine(const QString &line, QLatin1String version)
{
    const qsizetype colon = line.indexOf(u':');
    return colon > 0 && QStringView(line).left(colon).trimmed().compare(u"VERSION", Qt::CaseInsensitive) == 0
        && QStringView(line).sliced(colon + 1).trimmed() == version;
}

// RFC 6350, 3.2: a line break followed by a blank or a tab continues the
// line, and the blank goes with the break. vCard 2.1 folds only where
// there is white space and keeps it (as RFC 822 unfolds). In vCard 2.1 a
// quoted-printable value that ends in "=" also goes on in the next line
// (RFC 2045, 6.7 soft line break).
QList<LogicalLine> unfoldedLines(const QString &text)
{
    const QStringList physical = splitLines(text);
    QList<LogicalLine> lines;
    QuotedPrintableCheck quotedPrintable;
    bool softBreak = false;
    bool version21 = false;
    for (qsizetype i = 0; i < physical.size(); ++i) {
        const QString &line = physical[i];
        // A soft break removes the trailing "=" and appends the next physical line unchanged,
        // including any leading white space.
        if (softBreak) {
            lines.last().text.chop(1);
            // Without the clamp, the scan index could lie one past the shortened text and skip the
            // first character of the appended line.
            quotedPrintable.chopped(lines.last().text);
            lines.last().text += line;
        } else if (!lines.isEmpty() && (line.startsWith(u' ') || line.startsWith(u'\t'))) {
            // In 3.0 and 4.0 the one folding blank is dropped; 2.1 keeps it. "NOTE:a" folded
            // before " b" gives "NOTE:a b" in 2.1 and "NOTE:ab" otherwise. A leading blank on the
            // very first line starts a new line instead.
            lines.last().text += version21 ? QStringView(line) : QStringView(line).sliced(1);
        } else {
            // The line before is whole now: a card says its version first.
            if (!lines.isEmpty()) {
                const QString &previous = lines.last().text;
                if (previous.trimmed().compare(u"BEGIN:VCARD", Qt::CaseInsensitive) == 0)
                    version21 = false;
                else if (isVersionLine(previous, QLatin1String("2.1")))
                    version21 = true;
            }
            // i + 1 makes the line number 1-based.
            lines.append(LogicalLine{line, int(i + 1)});
            quotedPrintable.restart();
        }
        const QString &current = lines.last().text;
        // Only a line ending in "=" whose parameters name QUOTED-PRINTABLE continues. check runs
        // only on such lines and resumes where its last call stopped. Soft breaks apply whatever
        // the version.
        softBreak = current.endsWith(u'=') && quotedPrintable.check(current);
    }
    return lines;
}

// ---------------------------------------------------------------- CSV

struct CsvRecord
{
    QStringList fields;
    // 1-based line where the record begins; a quoted field holding line breaks pushes later
    // records further down.
    int line;
};

struct CsvTable
{
    QList<CsvRecord> records;
    // Nonzero only when the text ends inside a quoted field; it then holds the line of that
    // field's opening quote.
    int unclosedQuoteLine = 0;
};

// Counts unquoted commas and semicolons in the first record only, whose quoted fields may span
// line breaks. Semicolons win only when strictly more, so a tie or a header with neither gives a
// comma.
QChar csvSeparator(const QString &text)
{
    qsizetype commas = 0;
    qsizetype semicolons = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r'))
            break;
        else if (!quoted && c == u',')
            ++commas;
        else if (!quoted && c == u';')
            ++semicolons;
    }
    return semicolons > commas ? u';' : u',';
}

// RFC 4180: fields in double quotes may hold separators, line breaks and
// doubled quotes. A quote inside an unquoted field is an ordinary character.
CsvTable readCsv(const QString &text, QChar separator)
{
    CsvTable table;
    QStringList fields;
    QString field;
    bool quoted = false;
    bool fieldWasQuoted = false;
    int line = 1;
    int recordLine = 1;
    int quoteLine = 0;
    // An unquoted field is trimmed; a quoted one keeps its blanks, so "a " in quotes stays "a ".
    const auto endField = [&] {
        fields << (fieldWasQuoted ? field : field.trimmed());
        field.clear();
        fieldWasQuoted = false;
    };
    // A line holding one empty field, such as a blank line, adds no record, but a line of
    // separators alone does.
    const auto endRecord = [&] {
        endField();
        if (fields.size() > 1 || !fields.first().isEmpty())
            table.records.append(CsvRecord{fields, recordLine});
        fields.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // A doubled quote inside a quoted field stands for one quote character.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                // A line break inside quotes is counted once whether it is LF, CR LF or a lone CR:
                // in a CR LF pair only the LF counts.
                if (c == u'\n' || (c == u'\r' && !(i + 1 < text.size() && text[i + 1] == u'\n')))
                    ++line;
                field += c;
            }
        } else if (c == u'"' && !fieldWasQuoted && field.trimmed().isEmpty()) {
            field.clear();
            quoted = true;
            fieldWasQuoted = true;
            quoteLine = line;
        } else if (c == separator) {
            endField();
        } else if (c == u'\r' || c == u'\n') {
            // CR LF is one break; a lone CR or LF also ends the record.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            endRecord();
            ++line;
            recordLine = line;
        } else {
            field += c;
        }
    }
    // Records already read stay in the table, but parseContactsCsv refuses the whole file on
    // unclosedQuoteLine.
    if (quoted) {
        table.unclosedQuoteLine = quoteLine;
        return table;
    }
    // Text without a final line break still ends its last record. Text ending in a line break has
    // nothing pending, so no extra record is added.
    if (!field.isEmpty() || fieldWasQuoted || !fields.isEmpty())
        endRecord();
    return table;
}

// Receives headers that are already lower-cased and simplified. The exclusions are tested before
// the keywords, so "phone 1 - label" and "pager" are refused while "mobile phone" is taken.
bool isPhoneHeader(const QString &header)
{
    // Google: "Phone 1 - Value" beside "Phone 1 - Type" (or "- Label").
    static const QRegularExpression kNumberedValue(QStringLiteral("^phone \\d+ - value$"));
    if (kNumberedValue.match(header).hasMatch())
        return true;
    for (const char *notANumber : {"type", "label", "fax", "pager"}) {
        if (header.contains(QLatin1String(notANumber)))
            return false;
    }
    // "telefon" and "mobil" for the German exports that use semicolons
    // ("Telefon geschäftlich", "Mobiltelefon").
    return header.contains(QLatin1String("phone")) || header.contains(QLatin1String("mobil"))
        || header.contains(QLatin1String("telefon")) || header == u"cell" || header == u"tel";
}

// The first column whose header is one of the names, in their order; -1 when none.
qsizetype columnOf(const QStringList &headers, std::initializer_list<const char *> names)
{
    // The order of the names decides, not the column order: with both "full name" and "name"
    // present, the "name" column is chosen. Matches must be exact.
    for (const char *name : names) {
        const qsizetype column = headers.indexOf(QLatin1String(name));
        if (column >= 0)
            return column;
    }
    return -1;
}

// A column of -1 or one past the end of a short row reads as an empty text.
QString fieldAt(const QStringList &fields, qsizetype column)
{
    return column >= 0 && column < fields.size() ? fields[column].trimmed() : QString();
}

// ---------------------------------------------------------------- entries

// A name as an entry holds it: one line, no "|", blanks collapsed.
QString entryName(QString name)
{
    // "A|B" plus a newline and "C" becomes "A/B C". The "|" is replaced because it separates name
    // and number in an entry.
    for (QChar &c : name) {
        if (c == u'|')
            c = u'/';
        else if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return name.simplified();
}

// The name of an entry: before its first "|", or the whole entry without one.
QString nameOfEntry(const QString &entry)
{
    const qsizetype bar = entry.indexOf(u'|');
    return bar < 0 ? entry : entry.left(bar);
}

// What makes two entries the same recipient: the name and the number sent.
QString entryKey(const QString &entry)
{
    // entryName removes newlines from the name, so the newline here keeps name and digits apart in
    // the key. An empty name falls back to the digits, just as the shown name does in
    // contactEntry.
    const QString digits = normalizedNumber(recipientNumberOf(entry));
    QString name = entryName(nameOfEntry(entry));
    if (name.isEmpty())
        name = digits;
    return name + u'\n' + digits;
}

// RFC 2426, 4: backslash, comma, semicolon and line break are escaped in text values.
QString escapedText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // "Doe, Jr." becomes "Doe\, Jr.".
    for (const QChar c : text) {
        if (c == u'\\' || c == u',' || c == u';')
            out += u'\\';
        out += c;
    }
    return out;
}

// RFC 6350, 3.2: at most 75 octets per physical line, a continuation line
// beginning with one blank; a UTF-8 sequence is never cut.
QStringList foldedLine(const QString &line)
{
    QStringList lines;
    QString current;
    qsizetype octets = 0;
    // Octets are counted in UTF-8, and a surrogate pair is taken as one character so its four
    // octets stay together. When the next character would pass 75 octets, a new line begins with
    // the blank, which counts as its first octet. An empty input gives one empty line.
    for (qsizetype i = 0; i < line.size(); ++i) {
        QString character(line[i]);
        if (line[i].isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate())
            character += line[++i];
        const qsizetype size = character.toUtf8().size();
        if (octets + size > kMaxLineOctets) {
            lines << current;
            current = QStringLiteral(" ");
            octets = 1;
        }
        current += character;
        octets += size;
    }
    lines << current;
    return lines;
}

// The line numbers are the ones refusal stored; None gives an empty reason.
QString problemReason(const ContactsRead &read)
{
    switch (read.problem) {
    case ContactsProblem::None:
        break;
    case ContactsProblem::Unreadable:
        return QStringLiteral("The file could not be read.");
    case ContactsProblem::TooLarge:
        return QStringLiteral("The file is larger than %1 MB.").arg(kMaxDataFileBytes / (1024 * 1024));
    case ContactsProblem::NotContacts:
        return QStringLiteral("The file is neither a vCard nor a CSV file of contacts.");
    case ContactsProblem::NoNameColumn:
        return QStringLiteral("The first line of the CSV file names no column of names (such as \"Name\" or "
                              "\"First Name\").");
    case ContactsProblem::NoPhoneColumn:
        return QStringLiteral("The first line of the CSV file names no column of phone numbers (such as "
                              "\"Phone\" or \"Mobile Phone\").");
    case ContactsProblem::CardNotClosed:
        return QStringLiteral("The file is damaged: the contact card that begins on line %1 has no end.")
            .arg(read.line);
    case ContactsProblem::LineOutsideCard:
        return QStringLiteral("The file is damaged: line %1 is outside any contact card.").arg(read.line);
    case ContactsProblem::QuoteNotClosed:
        return QStringLiteral("The file is damaged: the quoted field that begins on line %1 has no closing quote.")
            .arg(read.line);
    }
    return {};
}

// A read with no contacts, carrying the problem and its line, or 0 where no line applies.
ContactsRead refusal(ContactsProblem problem, int line = 0)
{
    ContactsRead read;
    read.problem = problem;
    read.line = line;
    return read;
}

} // namespace

// Walks the logical lines with a depth count of BEGIN:VCARD and END:VCARD. Only depth-1 properties
// fill the card, which becomes a contact at its END. A non-blank line outside any card, or an END
// with no open card, ends the read with that line's number, and any contacts already read are
// dropped.
ContactsRead parseVCard(const QString &text)
{
    ContactsRead read;
    int depth = 0;
    int cardLine = 0;
    Card card;
    for (const LogicalLine &logical : unfoldedLines(withoutByteOrderMark(text))) {
        const std::optional<ContentLine> content = parseContentLine(logical.text);
        if (!content) {
            // 2.1 writers leave lines without a name (the rest of a photo) in a card.
            if (depth == 0 && !isBlank(logical.text))
                return refusal(ContactsProblem::LineOutsideCard, logical.line);
            continue;
        }
        // BEGIN and END count only when their value is VCARD, in any letter case and with
        // surrounding blanks; any other BEGIN value is treated as an ordinary property.
        const bool vcard = (content->name == u"BEGIN" || content->name == u"END")
            && QStringView(content->value).trimmed().compare(u"VCARD", Qt::CaseInsensitive) == 0;
        if (content->name == u"BEGIN" && vcard) {
            // A card inside a card (a 2.1 AGENT) is no contact of its own.
            if (++depth == 1) {
                card = Card{};
                cardLine = logical.line;
            }
            continue;
        }
        if (content->name == u"END" && vcard) {
            if (depth == 0)
                return refusal(ContactsProblem::LineOutsideCard, logical.line);
            // A card with no usable number still becomes a contact; when merged, it adds nothing
            // because it has no phones.
            if (--depth == 0)
                read.contacts.append(card.contact());
            continue;
        }
        // A property before the first BEGIN:VCARD refuses the file.
        if (depth == 0)
            return refusal(ContactsProblem::LineOutsideCard, logical.line);
        if (depth > 1)
            continue;
        // FN keeps the first non-blank value; N and ORG keep the first non-empty one. ORG uses
        // only its first component, so "Acme;Sales" gives "Acme". Every TEL is kept, even one that
        // yields no number.
        if (content->name == u"FN" && card.formattedName.trimmed().isEmpty())
            card.formattedName = unescaped(decodedValue(*content));
        else if (content->name == u"N" && card.structuredName.isEmpty())
            card.structuredName = nameOfStructuredName(decodedValue(*content));
        else if (content->name == u"ORG" && card.organization.isEmpty())
            card.organization = componentText(splitUnescaped(decodedValue(*content), u';').first());
        else if (content->name == u"TEL")
            card.phones << telephoneNumber(*content);
    }
    // Reports the line where the outermost unclosed card began.
    if (depth > 0)
        return refusal(ContactsProblem::CardNotClosed, cardLine);
    return read;
}

// Refuses text containing a NUL character. The first record is the header row; it needs at least
// two fields, a name column (full, first or last) and at least one phone column. Each later row is
// named by its full name, else by first, middle and last joined, else by its company. Rows without
// a number are left out.
ContactsRead parseContactsCsv(const QString &text)
{
    const QString body = withoutByteOrderMark(text);
    if (body.contains(QChar(0)))
        return refusal(ContactsProblem::NotContacts);
    const CsvTable table = readCsv(body, csvSeparator(body));
    if (table.unclosedQuoteLine > 0)
        return refusal(ContactsProblem::QuoteNotClosed, table.unclosedQuoteLine);
    if (table.records.isEmpty() || table.records.first().fields.size() < 2)
        return refusal(ContactsProblem::NotContacts);

    QStringList headers = table.records.first().fields;
    for (QString &header : headers)
        header = header.simplified().toLower();
    const qsizetype fullName = columnOf(headers, {"name", "full name", "display name", "formatted name"});
    const qsizetype first = columnOf(headers, {"first name", "given name", "vorname"});
    const qsizetype middle = columnOf(headers, {"middle name", "additional name"});
    const qsizetype last = columnOf(headers, {"last name", "family name", "surname", "nachname"});
    const qsizetype company = columnOf(headers, {"company", "organization", "organisation", "organization 1 - name"});
    QList<qsizetype> phoneColumns;
    for (qsizetype column = 0; column < headers.size(); ++column) {
        if (isPhoneHeader(headers[column]))
            phoneColumns << column;
    }
    // A middle-name column on its own does not count as a name column.
    if (fullName < 0 && first < 0 && last < 0)
        return refusal(ContactsProblem::NoNameColumn);
    if (phoneColumns.isEmpty())
        return refusal(ContactsProblem::NoPhoneColumn);

    ContactsRead read;
    for (qsizetype row = 1; row < table.records.size(); ++row) {
        const QStringList &fields = table.records[row].fields;
        Contact contact;
        contact.name = fieldAt(fields, fullName);
        if (contact.name.isEmpty()) {
            QStringList parts{fieldAt(fields, first), fieldAt(fields, middle), fieldAt(fields, last)};
            parts.removeAll(QString());
            contact.name = parts.join(u' ');
        }
        if (contact.name.isEmpty())
            contact.name = fieldAt(fields, company);
        for (const qsizetype column : std::as_const(phoneColumns)) {
            // Google puts several numbers of one label into one field, " ::: " apart.
            const QStringList numbers = fieldAt(fields, column).split(QStringLiteral(":::"));
            for (const QString &number : numbers) {
                if (!number.trimmed().isEmpty())
                    contact.phones << number.trimmed();
            }
        }
        // A row whose phone fields are all empty is left out, even when it has a name.
        if (!contact.phones.isEmpty())
            read.contacts.append(contact);
    }
    return read;
}

// The first non-blank line decides. Exactly BEGIN:VCARD, in any letter case and with surrounding
// blanks, selects vCard; anything else selects CSV. Text of blank lines only is NotContacts.
ContactsRead parseContacts(const QString &text)
{
    const QString body = withoutByteOrderMark(text);
    // The first line that is not blank tells; the rest is not looked at here.
    qsizetype start = 0;
    while (start < body.size()) {
        qsizetype end = start;
        while (end < body.size() && body[end] != u'\r' && body[end] != u'\n')
            ++end;
        const QStringView line = QStringView(body).sliced(start, end - start);
        if (!isBlank(line.toString())) {
            if (line.trimmed().compare(u"BEGIN:VCARD", Qt::CaseInsensitive) == 0)
                return parseVCard(body);
            return parseContactsCsv(body);
        }
        // end + 1 steps over a single CR or LF; a CR LF pair leaves an empty line, which is blank
        // and skipped.
        start = end + 1;
    }
    return refusal(ContactsProblem::NotContacts);
}

// Only the Read status reaches the parsers. Unreadable, and any status that leaves the switch,
// gives the Unreadable refusal.
ContactsRead readContactsFile(const QString &path)
{
    const TextFileContents contents = readTextFileLimited(path, kMaxDataFileBytes);
    switch (contents.status) {
    case TextFileStatus::Read:
        return parseContacts(contents.text);
    case TextFileStatus::TooLarge:
        return refusal(ContactsProblem::TooLarge);
    case TextFileStatus::Unreadable:
        break;
    }
    return refusal(ContactsProblem::Unreadable);
}

// An empty normalized number gives an empty entry, which mergeContacts counts as skipped. A name
// that is empty after entryName is replaced by the digits.
QString contactEntry(const QString &name, const QString &phone)
{
    const QString digits = normalizedNumber(phone);
    if (digits.isEmpty())
        return {};
    QString shown = entryName(name);
    if (shown.isEmpty())
        shown = digits;
    return shown + QStringLiteral(" | ") + digits;
}

// Keys of the existing entries are gathered first, and each accepted entry's key is added at once,
// so a number repeated in the file is added once and skipped after that. Each phone of each
// contact is one candidate; a contact without phones adds nothing and is not counted.
ContactsMerge mergeContacts(PhoneBook &book, const QList<Contact> &contacts)
{
    ContactsMerge merge;
    QSet<QString> known;
    for (const QString &entry : book.stringList())
        known.insert(entryKey(entry));
    QStringList added;
    for (const Contact &contact : contacts) {
        for (const QString &phone : contact.phones) {
            const QString entry = contactEntry(contact.name, phone);
            if (entry.isEmpty() || known.contains(entryKey(entry))) {
                ++merge.skipped;
                continue;
            }
            known.insert(entryKey(entry));
            added << entry;
        }
    }
    // Rows are appended, never reset: the boxes keep what they show.
    book.append(added);
    merge.added = int(added.size());
    return merge;
}

// Writes one vCard 3.0 card per entry with FN, N and, when there are digits, a TEL line. An entry
// with neither a name nor digits is left out.
QStringList contactsToVCard(const QStringList &entries)
{
    QStringList lines;
    for (const QString &entry : entries) {
        const QString digits = normalizedNumber(recipientNumberOf(entry));
        QString name = entryName(nameOfEntry(entry));
        if (name.isEmpty())
            name = digits;
        if (name.isEmpty())
            continue;
        // The last word is the family name, as an import reads "Given Family" back.
        const qsizetype space = name.lastIndexOf(u' ');
        // "Anna Maria Lee" gives given "Anna Maria" and family "Lee", written as N:Lee;Anna
        // Maria;;;.
        const QString given = space < 0 ? name : name.left(space);
        const QString family = space < 0 ? QString() : name.mid(space + 1);
        lines << QStringLiteral("BEGIN:VCARD") << QStringLiteral("VERSION:3.0");
        lines << foldedLine(QStringLiteral("FN:") + escapedText(name));
        lines << foldedLine(QStringLiteral("N:") + escapedText(family) + u';' + escapedText(given) + QStringLiteral(";;;"));
        if (!digits.isEmpty())
            lines << foldedLine(QStringLiteral("TEL;TYPE=CELL:") + digits);
        lines << QStringLiteral("END:VCARD");
    }
    return lines;
}

bool writeContactsVCard(const QString &path, const QStringList &entries)
{
    return writeTextFileAtomically(path, contactsToVCard(entries));
}

// The reason, then a fixed note that nothing was changed, then the path on its own line after CR
// LF.
QString contactsProblemText(const ContactsRead &read, const QString &path)
{
    return problemReason(read) + QStringLiteral(" The phone book is unchanged.\r\n") + path;
}

// Two lines separated by CR LF: the added count, then the skipped count.
QString contactsMergeText(const ContactsMerge &merge)
{
    return QStringLiteral("Added to the phone book: %1\r\n"
                          "Skipped (already in the phone book, repeated in the file or without a number): %2")
        .arg(merge.added)
        .arg(merge.skipped);
}

} // namespace pelmora
