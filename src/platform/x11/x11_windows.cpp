// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/x11_windows.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace kesto::platform {

namespace {

// Finds, embeds, inspects and sends keys to windows over the X connection that Qt already has
// open. The constructor borrows that connection and looks up the first screen's root window and
// three atoms, on which the other methods depend. Queries fetch their answer through replyOf() and
// changes are confirmed through succeeded(); both wait for the server. Methods that take a window
// id return 0, false or an empty value for id 0, and a query on a vanished window ends the same
// way. findTopLevelWindow() builds on titleOf() and pidOf(), sendKey() on keycodeFor().
struct FreeDeleter {
    void operator()(void* reply) const { std::free(reply); }
};
// xcb allocates replies with malloc(), so they must be released with free(), not delete.
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeDeleter>;

// Errors are taken here, not left to Qt's event loop, which would report a window that has just
// gone away (a player that quit) as a fault of the program.
template <typename Reply, typename Cookie>
ReplyPtr<Reply> replyOf(Reply* (*fetch)(xcb_connection_t*, Cookie, xcb_generic_error_t**),
                        xcb_connection_t* connection, Cookie cookie)
{
    xcb_generic_error_t* error = nullptr;
    ReplyPtr<Reply> reply(fetch(connection, cookie, &error));
    std::free(error);
    return reply;
}

bool succeeded(xcb_connection_t* connection, xcb_void_cookie_t cookie)
{
    // Waits until the server has dealt with the request. This works only for cookies of the
    // _checked calls, and the returned error belongs to the caller.
    xcb_generic_error_t* error = xcb_request_check(connection, cookie);
    std::free(error);
    return error == nullptr;
}

// Latin letters have keysyms equal to their ASCII codes, so a letter's keysym is this base plus
// its distance from 'A'.
constexpr quint32 kKeysymLowerA = 0x61;
constexpr quint32 kKeysymUpperA = 0x41;

// The keycodes of Xvfb's and most servers' default US layout, for a server whose map lacks the key.
quint8 usLayoutKeycode(char key)
{
    switch (key) {
    case 'P':
        return 33;
    case 'Q':
        return 24;
    // 0 can stand for no key because X keycodes start at 8.
    default:
        return 0;
    }
}

QString propertyText(xcb_get_property_reply_t* reply, bool utf8)
{
    if (!reply || reply->format != 8)
        return {};
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply));
    const int length = xcb_get_property_value_length(reply);
    return utf8 ? QString::fromUtf8(data, length) : QString::fromLatin1(data, length);
}

}  // namespace

X11Windows::X11Windows()
{
    // The interface is null when Qt runs on a platform other than X11, such as Wayland.
    const auto* application = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!application || !application->connection())
        return;
    m_connection = application->connection();
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    if (screens.rem == 0) {
        m_connection = nullptr;
        return;
    }
    m_root = screens.data->root;
    m_netWmName = internAtom("_NET_WM_NAME");
    m_utf8String = internAtom("UTF8_STRING");
    m_netWmPid = internAtom("_NET_WM_PID");
}

quint32 X11Windows::internAtom(const char* name) const
{
    // The 0 turns only_if_exists off: the server creates a missing atom, so XCB_ATOM_NONE below
    // means a failed request.
    const auto cookie = xcb_intern_atom(m_connection, 0, static_cast<quint16>(std::strlen(name)), name);
    const auto reply = replyOf(xcb_intern_atom_reply, m_connection, cookie);
    return reply ? reply->atom : quint32(XCB_ATOM_NONE);
}

X11Windows::WindowId X11Windows::findTopLevelWindow(const QString& title, pid_t pid) const
{
    if (!isValid())
        return 0;
    const auto childrenOf = [this](WindowId parent) {
        std::vector<WindowId> children;
        const auto tree = replyOf(xcb_query_tree_reply, m_connection, xcb_query_tree(m_connection, parent));
        if (tree) {
            const xcb_window_t* first = xcb_query_tree_children(tree.get());
            children.assign(first, first + xcb_query_tree_children_length(tree.get()));
        }
        return children;
    };
    // The title must be exactly equal. A pid of 0 or less switches the process test off; with a
    // real pid, a window that does not state its own cannot match.
    const auto matches = [&](WindowId window) {
        return titleOf(window) == title && (pid <= 0 || pidOf(window) == pid);
    };

    const std::vector<WindowId> topLevels = childrenOf(m_root);
    // Topmost first: the newest window of a title is the likeliest.
    for (auto it = topLevels.rbegin(); it != topLevels.rend(); ++it) {
        if (matches(*it))
            return *it;
    }
    // Look one level deeper only when no top level matches: a window manager that puts windows
    // into frames makes the frame the root's child and the program's window a grandchild.
    for (auto it = topLevels.rbegin(); it != topLevels.rend(); ++it) {
        for (const WindowId child : childrenOf(*it)) {
            if (matches(child))
                return child;
        }
    }
    return 0;
}

bool X11Windows::embedWindow(WindowId window, WindowId parent, const QRect& geometry) const
{
    if (!isValid() || !window || !parent)
        return false;
    // Reparenting goes first so that the position is counted from the new parent. All three
    // requests are sent before the first wait, which spares round trips.
    const auto reparented = xcb_reparent_window_checked(m_connection, window, parent, static_cast<qint16>(geometry.x()),
                                                        static_cast<qint16>(geometry.y()));
    const quint32 values[] = {static_cast<quint32>(geometry.x()), static_cast<quint32>(geometry.y()),
                              static_cast<quint32>(geometry.width()), static_cast<quint32>(geometry.height())};
    const auto configured = xcb_configure_window_checked(
        m_connection, window,
        XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    const auto mapped = xcb_map_window_checked(m_connection, window);
    // All three are checked, so a window that vanished in between reports no error to Qt.
    const bool ok = succeeded(m_connection, reparented);
    return succeeded(m_connection, configured) && succeeded(m_connection, mapped) && ok;
}

quint8 X11Windows::keycodeFor(char key)
{
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    const quint8 first = setup->min_keycode;
    const quint8 count = static_cast<quint8>(setup->max_keycode - setup->min_keycode + 1);
    const auto cookie = xcb_get_keyboard_mapping(m_connection, first, count);
    const auto reply = replyOf(xcb_get_keyboard_mapping_reply, m_connection, cookie);
    if (reply && reply->keysyms_per_keycode > 0) {
        // For 'Q', 16 after 'A', these are 0x71 and 0x51.
        const quint32 lower = kKeysymLowerA + static_cast<quint32>(key - 'A');
        const quint32 upper = kKeysymUpperA + static_cast<quint32>(key - 'A');
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply.get());
        const int perKeycode = reply->keysyms_per_keycode;
        const int total = xcb_get_keyboard_mapping_keysyms_length(reply.get());
        // keysyms is a flat table with perKeycode entries for each keycode. With first 8 and 7
        // entries each, a hit in the row at index 112 gives keycode 8 + 112 / 7 = 24.
        for (int index = 0; index + perKeycode <= total; index += perKeycode) {
            // Only the first group's plain and shifted symbols count.
            const int columns = std::min(perKeycode, 2);
            for (int column = 0; column < columns; ++column) {
                const xcb_keysym_t symbol = keysyms[index + column];
                if (symbol == lower || symbol == upper)
                    return static_cast<quint8>(first + index / perKeycode);
            }
        }
    }
    return usLayoutKeycode(key);
}

bool X11Windows::sendKey(WindowId window, char key)
{
    if (!isValid() || !window || key < 'A' || key > 'Z')
        return false;
    const quint8 keycode = keycodeFor(key);
    if (!keycode)
        return false;
    xcb_void_cookie_t cookies[2]{};
    // The press must go before the release, or the receiver could take the key as held down.
    for (const quint8 type : {quint8(XCB_KEY_PRESS), quint8(XCB_KEY_RELEASE)}) {
        xcb_key_press_event_t event{};
        event.response_type = type;
        event.detail = keycode;
        event.time = XCB_CURRENT_TIME;
        event.root = m_root;
        event.event = window;
        event.child = XCB_NONE;
        event.same_screen = 1;
        static_assert(sizeof event == 32, "X events are 32 bytes");
        // An empty event mask sends the event to the client that created the window, whatever
        // events it has selected.
        cookies[type == XCB_KEY_PRESS ? 0 : 1] = xcb_send_event_checked(
            m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    }
    // Checking waits for the server, so both events are delivered before the caller goes on.
    const bool pressed = succeeded(m_connection, cookies[0]);
    // The release is checked before pressed is looked at, so its error is collected even when the
    // press failed.
    return succeeded(m_connection, cookies[1]) && pressed;
}

X11Windows::WindowId X11Windows::parentOf(WindowId window) const
{
    if (!isValid() || !window)
        return 0;
    const auto tree = replyOf(xcb_query_tree_reply, m_connection, xcb_query_tree(m_connection, window));
    // The root window has no parent and gives 0 too, like a failed query.
    return tree ? tree->parent : 0;
}

pid_t X11Windows::pidOf(WindowId window) const
{
    if (!isValid() || !window)
        return 0;
    const auto cookie = xcb_get_property(m_connection, 0, window, m_netWmPid, XCB_ATOM_CARDINAL, 0, 1);
    const auto reply = replyOf(xcb_get_property_reply, m_connection, cookie);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return 0;
    quint32 value = 0;
    std::memcpy(&value, xcb_get_property_value(reply.get()), sizeof value);
    return static_cast<pid_t>(value);
}

QString X11Windows::titleOf(WindowId window) const
{
    if (!isValid() || !window)
        return {};
    constexpr quint32 kLongest = 256;  // in 32-bit units; titles are short
    // Both requests go out before either reply is awaited, so the two names cost one round trip.
    // 256 units are 1024 bytes; a longer title comes back cut.
    const auto netCookie = xcb_get_property(m_connection, 0, window, m_netWmName, m_utf8String, 0, kLongest);
    const auto plainCookie = xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                              kLongest);
    const auto netName = replyOf(xcb_get_property_reply, m_connection, netCookie);
    const auto plainName = replyOf(xcb_get_property_reply, m_connection, plainCookie);
    // The UTF-8 name wins when it is present and not empty; otherwise WM_NAME is used, read as
    // Latin-1 unless its type says UTF-8.
    if (netName && netName->type == m_utf8String && xcb_get_property_value_length(netName.get()) > 0)
        return propertyText(netName.get(), true);
    return propertyText(plainName.get(), plainName && plainName->type == m_utf8String);
}

QRect X11Windows::geometryOf(WindowId window) const
{
    if (!isValid() || !window)
        return {};
    const auto reply = replyOf(xcb_get_geometry_reply, m_connection, xcb_get_geometry(m_connection, window));
    // The position is relative to the window's parent, not to the screen.
    return reply ? QRect(reply->x, reply->y, reply->width, reply->height) : QRect();
}

bool X11Windows::isMapped(WindowId window) const
{
    if (!isValid() || !window)
        return false;
    const auto reply = replyOf(xcb_get_window_attributes_reply, m_connection,
                               xcb_get_window_attributes(m_connection, window));
    // A mapped window inside an unmapped ancestor is unviewable and still counts as mapped.
    return reply && reply->map_state != XCB_MAP_STATE_UNMAPPED;
}

}  // namespace kesto::platform
