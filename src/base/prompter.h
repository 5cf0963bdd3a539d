#pragma once

#include <QString>

class QWidget;

namespace pelmora {

enum class MessageIcon { None, Information, Warning, Critical, Question };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

// Message boxes and the file dialogs. Tests use a recording double that
// answers as told and keeps every title, text and icon.
class Prompter
{
public:
    virtual ~Prompter() = default;

    virtual MessageAnswer message(QWidget *parent, MessageIcon icon, const QString &title, const QString &text,
                                  MessageButtons buttons = MessageButtons::Ok) = 0;
    // The chosen file, or empty text when the user cancels.
    virtual QString openFileName(QWidget *parent, const QString &title, const QString &folder,
                                 const QString &filter) = 0;
    // The file to write, or empty text when the user cancels. The dialog
    // starts at `start`, a folder or a suggested file in it, asks before an
    // existing file is replaced, and adds defaultSuffix ("ott") to a name
    // typed without one.
    virtual QString saveFileName(QWidget *parent, const QString &title, const QString &start, const QString &filter,
                                 const QString &defaultSuffix) = 0;
};

// The program's name, the title of a message box shown without its own.
inline constexpr auto kAppTitle = "Pelmora";

} // namespace pelmora
