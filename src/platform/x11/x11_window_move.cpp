// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/x11_window_move.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace kesto::platform {

namespace {

// Asks the X11 window manager to take over a window drag, by sending a client message to the root
// window over Qt's own xcb connection. startWindowManagerMove() finds the connection and the root,
// and managerOffers() then looks for the request among the features listed there. Nothing is sent
// unless it is found. atomOf() supplies the atoms both work with, waiting for the server each
// time.
constexpr quint32 kMoveDirection = 8;  // _NET_WM_MOVERESIZE_MOVE
constexpr quint32 kNormalApplication = 1;

// xcb allocates its replies with malloc, hence free as the deleter.
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t atomOf(xcb_connection_t* connection, const char* name)
{
    // The 1 means "only if it exists": an unknown name yields XCB_ATOM_NONE and is not created on
    // the server.
    const ReplyPtr<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, 1, static_cast<quint16>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

bool managerOffers(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t feature)
{
    const xcb_atom_t supported = atomOf(connection, "_NET_SUPPORTED");
    if (supported == XCB_ATOM_NONE || feature == XCB_ATOM_NONE)
        return false;
    // The length counts 4-byte units, so up to 4096 atoms are read.
    const ReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr),
        &std::free);
    // A root without the property answers with format 0 and ends here.
    if (!reply || reply->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 240 bytes hold 60 atoms.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i) {
        if (atoms[i] == feature)
            return true;
    }
    return false;
}

}  // namespace

bool startWindowManagerMove(QWindow* window, const QPoint& rootPosition)
{
    const auto* application = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (window == nullptr || application == nullptr || application->connection() == nullptr)
        return false;
    xcb_connection_t* connection = application->connection();
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    if (screens.rem == 0)
        return false;
    const xcb_window_t root = screens.data->root;
    const xcb_atom_t moveResize = atomOf(connection, "_NET_WM_MOVERESIZE");
    if (!managerOffers(connection, root, moveResize))
        return false;

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->winId());
    message.type = moveResize;
    message.data.data32[0] = static_cast<quint32>(rootPosition.x());
    message.data.data32[1] = static_cast<quint32>(rootPosition.y());
    message.data.data32[2] = kMoveDirection;
    message.data.data32[3] = XCB_BUTTON_INDEX_1;
    message.data.data32[4] = kNormalApplication;
    // The press's implicit grab would keep the pointer from the manager.
    xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    // The request sits in xcb's buffer until flushed. True means it was sent, not that the manager
    // acted on it.
    xcb_flush(connection);
    return true;
}

}  // namespace kesto::platform
