/*
 * Finds and activates another process's top-level X11 window whose title starts with a prefix.
 * raiseWindowByTitlePrefix reads the root window's _NET_CLIENT_LIST and collects each client's
 * title and _NET_WM_PID into TopLevelWindow records. It then lets windowToRaise pick the target
 * and asks the window manager to activate it with a _NET_ACTIVE_WINDOW client message. Every
 * request goes over Qt's own xcb connection and blocks on its reply.
 */
#include "app/window_raiser.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace pelmora {

namespace {

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    // With only_if_exists 0 the server creates the atom if needed; a failed request yields
    // XCB_ATOM_NONE.
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t result = reply->atom;
    std::free(reply);
    return result;
}

QByteArray property(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    // The length argument counts 32-bit units, so at most 4096 bytes are read and a longer value
    // is cut short. The malloc-allocated reply must be released with free.
    const auto cookie = xcb_get_property(connection, 0, window, name, type, 0, 1024);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (!reply)
        return {};
    const int length = xcb_get_property_value_length(reply);
    QByteArray value(static_cast<const char *>(xcb_get_property_value(reply)), length);
    std::free(reply);
    return value;
}

std::optional<qint64> windowPid(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t pidAtom)
{
    if (pidAtom == XCB_ATOM_NONE)
        return std::nullopt;
    const QByteArray value = property(connection, window, pidAtom, XCB_ATOM_CARDINAL);
    // A PID is one 32-bit cardinal; any other size, an absent property included, gives no PID.
    if (value.size() != sizeof(quint32))
        return std::nullopt;
    quint32 pid = 0;
    std::memcpy(&pid, value.constData(), sizeof pid);
    return qint64{pid};
}

} // namespace

std::optional<quint32> windowToRaise(const QList<TopLevelWindow> &windows, const QString &titlePrefix,
                                     qint64 ownPid)
{
    if (titlePrefix.isEmpty())
        return std::nullopt;
    for (const TopLevelWindow &window : windows) {
        // The first match in client-list order wins. A window without a PID is never taken for our
        // own, because an empty optional never equals ownPid.
        if (window.pid == ownPid || !window.title.startsWith(titlePrefix))
            continue;
        return window.id;
    }
    return std::nullopt;
}

bool raiseWindowByTitlePrefix(const QString &titlePrefix)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // Off X11, or with an empty prefix, nothing is looked up.
    if (!x11 || titlePrefix.isEmpty())
        return false;
    xcb_connection_t *connection = x11->connection();
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return false;

    const xcb_atom_t clientList = atom(connection, "_NET_CLIENT_LIST");
    const xcb_atom_t wmName = atom(connection, "_NET_WM_NAME");
    const xcb_atom_t wmPid = atom(connection, "_NET_WM_PID");
    const xcb_atom_t utf8 = atom(connection, "UTF8_STRING");
    const xcb_atom_t activeWindow = atom(connection, "_NET_ACTIVE_WINDOW");
    // Without these two atoms the window manager cannot be asked at all; a missing name or PID
    // atom only costs titles or PIDs.
    if (clientList == XCB_ATOM_NONE || activeWindow == XCB_ATOM_NONE)
        return false;

    const QByteArray list = property(connection, screen->root, clientList, XCB_ATOM_WINDOW);
    // Only whole IDs are kept: 10 bytes give 2 IDs and the last 2 bytes are dropped.
    std::vector<xcb_window_t> ids(static_cast<std::size_t>(list.size()) / sizeof(xcb_window_t));
    std::memcpy(ids.data(), list.constData(), ids.size() * sizeof(xcb_window_t));

    QList<TopLevelWindow> windows;
    for (const xcb_window_t id : ids) {
        QString title = QString::fromUtf8(property(connection, id, wmName, utf8));
        if (title.isEmpty())
            title = QString::fromLatin1(property(connection, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING));
        windows.append({id, title, windowPid(connection, id, wmPid)});
    }
    const std::optional<quint32> target = windowToRaise(windows, titlePrefix, QCoreApplication::applicationPid());
    if (!target)
        return false;

    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = *target;
    event.type = activeWindow;
    event.data.data32[0] = 2; // source: a pager-like tool, which window managers honour
    event.data.data32[1] = XCB_CURRENT_TIME;
    // The request goes to the root window with the substructure masks so the window manager
    // receives it. The flush sends it at once, since no reply follows to push it out.
    xcb_send_event(connection, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(connection);
    return true;
}

} // namespace pelmora
