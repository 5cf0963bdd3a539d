#pragma once

#include <QString>

// The recipient rule every sender and the phone book's contacts share. Inline,
// so every library that needs it has it without linking another.

namespace pelmora {

// Keeps the digits "0" to "9" of its argument, in their order.
inline QString normalizedNumber(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    return digits;
}

// The number part of a recipient text: from the second character after the
// first "|" to the end, or the whole text when it holds no "|".
inline QString recipientNumberOf(const QString &recipientText)
{
    const qsizetype bar = recipientText.indexOf(u'|');
    if (bar < 0)
        return recipientText;
    return recipientText.mid(bar + 2);
}

} // namespace pelmora
