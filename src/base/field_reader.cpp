/*
 * Splits text into comma-separated fields, one call at a time. FieldReader keeps a position into
 * its own copy of the text. Each nextField skips blanks and line breaks, reads a quoted or
 * unquoted field, and steps past one comma. readNameCodeRecords pairs consecutive fields into
 * records until only blanks remain.
 */
#include "base/field_reader.h"

#include <utility>

namespace pelmora {

namespace {

bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

FieldReader::FieldReader(QString text)
    : m_text(std::move(text))
{
}

void FieldReader::skipBlanks()
{
    while (m_pos < m_text.size() && (isBlank(m_text[m_pos]) || isLineEnd(m_text[m_pos])))
        ++m_pos;
}

// Looks ahead without moving the position, so it stays const; trailing blanks and line breaks
// count as the end.
bool FieldReader::atEnd() const
{
    qsizetype pos = m_pos;
    while (pos < m_text.size() && (isBlank(m_text[pos]) || isLineEnd(m_text[pos])))
        ++pos;
    return pos >= m_text.size();
}

QString FieldReader::nextField()
{
    // Leading blanks and line breaks before a field are not part of it.
    skipBlanks();
    QString field;
    // A quoted field keeps its inner blanks and commas; a quote that is never closed takes the
    // rest of the text.
    if (m_pos < m_text.size() && m_text[m_pos] == u'"') {
        ++m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] != u'"')
            field.append(m_text[m_pos++]);
        if (m_pos < m_text.size())
            ++m_pos; // closing quote
        // Whatever follows up to the separator is dropped.
        while (m_pos < m_text.size() && m_text[m_pos] != u',' && !isLineEnd(m_text[m_pos]))
            ++m_pos;
    } else {
        while (m_pos < m_text.size() && m_text[m_pos] != u',' && !isLineEnd(m_text[m_pos]))
            field.append(m_text[m_pos++]);
        field = field.trimmed();
    }
    if (m_pos < m_text.size() && m_text[m_pos] == u',')
        ++m_pos;
    return field;
}

QList<NameCode> readNameCodeRecords(const QString &text)
{
    QList<NameCode> records;
    FieldReader reader(text);
    // When the fields run out after a name, the last record gets an empty code.
    while (!reader.atEnd()) {
        NameCode record;
        record.name = reader.nextField();
        record.code = reader.nextField();
        records.append(record);
    }
    return records;
}

} // namespace pelmora
