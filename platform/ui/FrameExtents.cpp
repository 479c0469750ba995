/*
 * Asks an X11 window manager how large a frame it will put around a window and waits for the
 * answer by polling a window property. RequestFrameExtents needs an X11 connection, an existing
 * native window and a window manager that lists the request among its supported features. A
 * property already set is returned at once; otherwise a client message goes to the root window and
 * the property is read until a deadline. Every failure gives nullopt, as does a build without XCB,
 * so callers need a fallback.
 */
#include "platform/ui/FrameExtents.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#if defined(VELMORA_HAVE_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#endif

namespace vui {

#if defined(VELMORA_HAVE_XCB) && QT_CONFIG(xcb)

// Named apart: the folder's files compile in batches.
namespace x11frames {

// How long the window manager may take to answer; it answers at once when it answers at all.
constexpr std::chrono::milliseconds AnswerLimit(250);

// XCB allocates replies with malloc and leaves them to the caller, hence std::free as the deleter.
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// The 0 for only_if_exists makes the server create an unknown name, so XCB_ATOM_NONE here means
// the request itself failed.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const ReplyPtr<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

ReplyPtr<xcb_get_property_reply_t> Property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                            xcb_atom_t type, uint32_t length)
{
    return {
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, length), nullptr),
        &std::free};
}

bool Offered(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t what)
{
    // The length counts 32-bit units, not bytes, so up to 4096 atoms are read.
    const auto reply = Property(connection, root, Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 4096);
    if (!reply || reply->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    for (int i = 0; i < count; ++i)
        if (atoms[i] == what)
            return true;
    return false;
}

std::optional<QMargins> Extents(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t extents)
{
    const auto reply = Property(connection, window, extents, XCB_ATOM_CARDINAL, 4);
    // A property that is not set still brings a reply, with format 0, so a non-null reply alone
    // proves nothing.
    if (!reply || reply->format != 32 || reply->value_len != 4)
        return std::nullopt;
    // Left, right, top, bottom.
    const auto* value = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // QMargins takes left, top, right, bottom, so the middle values swap: 1, 2, 24, 3 becomes
    // QMargins(1, 24, 2, 3).
    return QMargins(int(value[0]), int(value[2]), int(value[1]), int(value[3]));
}

} // namespace x11frames

std::optional<QMargins> RequestFrameExtents(const QWidget& window)
{
    using namespace x11frames;
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    // The handle is tested before winId() is called, because winId() would otherwise create the
    // native window as a side effect.
    if (!connection || !window.isWindow() || !window.windowHandle() || !window.windowHandle()->handle())
        return std::nullopt;
    const xcb_window_t id = static_cast<xcb_window_t>(window.winId());
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    if (!screen || request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE || !Offered(connection, screen->root, request))
        return std::nullopt;
    if (auto known = Extents(connection, id, extents))
        return known;

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    // The two substructure masks on the root window are what route the event to the window
    // manager.
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    const auto deadline = std::chrono::steady_clock::now() + AnswerLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (auto answered = Extents(connection, id, extents))
            return answered;
        // Each poll is a round trip to the server; the pause avoids spinning, but the calling
        // thread stays blocked until the answer or the deadline.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return std::nullopt;
}

#else

std::optional<QMargins> RequestFrameExtents(const QWidget&)
{
    return std::nullopt;
}

#endif

} // namespace vui
