#pragma once

#include <QString>
#include <QUrl>

namespace pelmora {

// What the program asks of the desktop: the browser, the help viewer,
// the beep and raising another program's window. Tests use a recording double.
class Desktop
{
public:
    virtual ~Desktop() = default;

    // Opens a web page or a local file in the desktop's default viewer.
    virtual bool openUrl(const QUrl &url) = 0;
    virtual void beep() = 0;
    // Brings the window whose title begins with titlePrefix to the front,
    // where the desktop allows it.
    virtual bool raiseWindow(const QString &titlePrefix) = 0;
};

} // namespace pelmora
