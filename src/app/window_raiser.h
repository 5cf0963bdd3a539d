#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace pelmora {

// A top-level window as the window manager lists it.
struct TopLevelWindow
{
    quint32 id = 0;
    QString title;
    std::optional<qint64> pid; // _NET_WM_PID, when the window has one
};

// The first listed window whose title begins with titlePrefix and that does
// not belong to this process: our own caption ("Pelmora 2.01") begins with
// the site name too, and raising it would hide the page just opened.
std::optional<quint32> windowToRaise(const QList<TopLevelWindow> &windows, const QString &titlePrefix,
                                     qint64 ownPid);

// Brings the top-level window whose title begins with titlePrefix, other
// than this program's own, to the front by the window manager's standard
// active-window request (X11, EWMH). Where the desktop does not allow it
// (Wayland, offscreen), nothing happens.
bool raiseWindowByTitlePrefix(const QString &titlePrefix);

} // namespace pelmora
