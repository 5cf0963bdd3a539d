#pragma once

class QLabel;
class QString;

namespace pelmora {

// A label that shows a result: what the user typed, a file held or the
// service answered. It shows plain text, never markup, and a screen reader
// reads the shown text as the label's name; what the label is for is its
// accessible description.
void setUpResultLabel(QLabel *label, const QString &purpose);

// Shows the text and hands it to screen readers, which are told that the
// label's name changed.
void showResult(QLabel *label, const QString &text);

} // namespace pelmora
