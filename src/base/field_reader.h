#pragma once

#include <QString>
#include <QStringList>

namespace pelmora {

// Sequential comma-separated field input as op.dat and country.dat use it:
// a field may be enclosed in double quotes (commas inside belong to it);
// an unquoted field ends at the next comma or line end and loses its
// surrounding blanks. Records are read two fields at a time.
class FieldReader
{
public:
    explicit FieldReader(QString text);

    bool atEnd() const;
    QString nextField();

private:
    void skipBlanks();

    QString m_text;
    qsizetype m_pos = 0;
};

struct NameCode
{
    QString name;
    QString code;
};

// All (name, code) records of a text, in order.
QList<NameCode> readNameCodeRecords(const QString &text);

} // namespace pelmora
