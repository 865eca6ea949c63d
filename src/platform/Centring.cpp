#include "Centring.h"

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

// How long to wait for the window manager's answer before the first show.
constexpr int kFrameAnswerMs = 200;

QPoint centred(const QSize& screen, const QSize& outer)
{
    return {(screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2};
}

QPoint centredFrame(const QWidget* window)
{
    return centred(QGuiApplication::primaryScreen()->geometry().size(), window->frameGeometry().size());
}

// Waits on the window's own events for the first sign of a frame, centres the
// window by it and goes. A window placed by the frame the window manager told
// is moved only if its frame turned out of another size: its place is not to be
// trusted here, as Qt may see it for a moment inside the new frame at 0,0.
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget* window, std::optional<QSize> toldOuter)
        : QObject(window), window_(window), toldOuter_(toldOuter)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The frame is known at the show where the platform gives it at once, and
        // otherwise when the window manager moves or sizes the framed window.
        const bool placed =
            event->type() == QEvent::Show || event->type() == QEvent::Move || event->type() == QEvent::Resize;
        if (watched == window_ && placed && window_->isVisible()
            && window_->frameGeometry().size() != window_->size()) {
            window_->removeEventFilter(this);
            if (!toldOuter_ || !sameSize(*toldOuter_, window_->frameGeometry().size()))
                window_->move(centredFrame(window_));
            deleteLater();
        }
        return false;
    }

private:
    // Within the pixel a scaled screen rounds by.
    static bool sameSize(const QSize& a, const QSize& b)
    {
        return qAbs(a.width() - b.width()) <= 1 && qAbs(a.height() - b.height()) <= 1;
    }

    QWidget* window_;
    std::optional<QSize> toldOuter_;
};

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPtr<Reply> owned(Reply* reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    const auto reply = owned(xcb_intern_atom_reply(c, xcb_intern_atom(c, false, std::strlen(name), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit values of a window's property, none where it has not got it.
std::vector<std::uint32_t> property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    const auto reply = owned(xcb_get_property_reply(c, xcb_get_property(c, false, window, name, type, 0, 1024), nullptr));
    if (!reply || reply->format != 32 || reply->type != type)
        return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

// A running window manager that tells a window's frame before it is shown.
bool managerTellsFrames(xcb_connection_t* c, xcb_window_t root)
{
    const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
    const auto manager = property(c, root, check, XCB_ATOM_WINDOW);
    // The manager's check window names itself while the manager runs.
    if (manager.size() != 1 || property(c, manager[0], check, XCB_ATOM_WINDOW) != manager)
        return false;
    const auto supported = property(c, root, atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    return std::ranges::find(supported, atom(c, "_NET_REQUEST_FRAME_EXTENTS")) != supported.end();
}

// The window, its coming frame and the screen in the screen's own pixels, which
// a scaled screen does not turn into Qt's whole pixels and back without a loss.
struct Framing {
    QMargins frame;
    QSize client;
    QSize screen;
};

QSize sizeOf(xcb_connection_t* c, xcb_window_t window)
{
    const auto geometry = owned(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    return geometry ? QSize(geometry->width, geometry->height) : QSize();
}

// The primary screen in its own pixels: one screen is the whole root window; of
// several, the primary one is scaled.
QSize screenPixels(xcb_connection_t* c, xcb_window_t root)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return QGuiApplication::screens().size() == 1 ? sizeOf(c, root)
                                                  : screen->geometry().size() * screen->devicePixelRatio();
}

QMargins margins(const std::vector<std::uint32_t>& extents)
{
    return {int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3])};
}

// What the window manager did with a request for a frame left unanswered by the
// end of the wait, learnt from the asking window's events as they come. A manager
// merely busy answers later, still before it maps the window, as it handles
// requests in order: it is asked again. One that tells the frame only once the
// window is mapped (fluxbox) is not asked: later windows take that frame. One
// that told nothing is not asked again: each wait would delay a window for nothing.
class LateAnswer : public QAbstractNativeEventFilter {
public:
    LateAnswer(xcb_connection_t* c, xcb_window_t window, xcb_atom_t extents)
        : c_(c), window_(window), extents_(extents)
    {
        qGuiApp->installNativeEventFilter(this);
    }

    bool answered() const { return answered_; }
    // The frame told after the map, if it was.
    const std::optional<QMargins>& frameAfterMap() const { return frameAfterMap_; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (answered_ || type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
        case XCB_MAP_NOTIFY:
            if (reinterpret_cast<const xcb_map_notify_event_t*>(event)->window == window_)
                mapped_ = true;
            break;
        case XCB_PROPERTY_NOTIFY: {
            const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (change->window != window_ || change->atom != extents_ || change->state != XCB_PROPERTY_NEW_VALUE)
                break;
            if (!mapped_)
                answered_ = true;
            else if (const auto frame = property(c_, window_, extents_, XCB_ATOM_CARDINAL); frame.size() == 4)
                frameAfterMap_ = margins(frame);
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    xcb_connection_t* c_;
    xcb_window_t window_;
    xcb_atom_t extents_;
    bool mapped_ = false;
    bool answered_ = false;
    std::optional<QMargins> frameAfterMap_;
};

// Set once a request went unanswered within the wait; none while the manager
// answers in time, or answered late.
std::unique_ptr<LateAnswer> lateAnswer;

// Asks the window manager which frame it will give the window once shown and
// waits a moment for the answer; where it told only another window's frame after
// its map, takes that one unasked. Nothing without X11, without such a manager,
// or without an answer.
std::optional<Framing> framingBeforeShow(QWidget* window)
{
    if (lateAnswer && lateAnswer->answered())
        lateAnswer.reset();
    if (lateAnswer && !lateAnswer->frameAfterMap())
        return std::nullopt;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    xcb_connection_t* c = x11->connection();
    // The window is made only for such a manager: elsewhere it is placed, made
    // and watched as it always was.
    if (!managerTellsFrames(c, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root))
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const auto tree = owned(xcb_query_tree_reply(c, xcb_query_tree(c, id), nullptr));
    if (!tree)
        return std::nullopt;

    Framing framing{{}, sizeOf(c, id), screenPixels(c, tree->root)};
    if (framing.client.isEmpty() || framing.screen.isEmpty())
        return std::nullopt;
    if (lateAnswer) {
        framing.frame = *lateAnswer->frameAfterMap();
        return framing;
    }

    const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = id;
    request.type = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(c, false, tree->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(c);

    // Qt reads the connection's events, so the answer is looked for, not waited on.
    QElapsedTimer waited;
    waited.start();
    std::vector<std::uint32_t> frame;
    while ((frame = property(c, id, extents, XCB_ATOM_CARDINAL)).size() != 4) {
        if (waited.elapsed() >= kFrameAnswerMs) {
            lateAnswer = std::make_unique<LateAnswer>(c, id, extents);
            return std::nullopt;
        }
        QThread::msleep(2);
    }
    framing.frame = margins(frame);
    return framing;
}

// Places the window, not yet shown, so that the frame it will get stands centred;
// returns the outer size in Qt's pixels.
QSize placeFramed(QWidget* window, const Framing& f)
{
    const QSize outer = f.client + QSize(f.frame.left() + f.frame.right(), f.frame.top() + f.frame.bottom());
    const QPoint client = centred(f.screen, outer) + QPoint(f.frame.left(), f.frame.top());
    const qreal ratio = window->devicePixelRatioF();
    window->setGeometry(QRect((QPointF(client) / ratio).toPoint(), window->size()));
    return (QSizeF(outer) / ratio).toSize();
}

} // namespace

void centreOnScreen(QWidget* window)
{
    // Placed first as if no manager told the frame: asking makes the native
    // window, after which a move would place the client area, not the frame.
    window->move(centredFrame(window));
    std::optional<QSize> toldOuter;
    if (const auto framing = framingBeforeShow(window))
        toldOuter = placeFramed(window, *framing);
    new FrameWatch(window, toldOuter);
}
