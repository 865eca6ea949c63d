#include "Centring.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

void moveToCentre(QWidget* window)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect outer = window->frameGeometry();
    window->move((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2);
}

// Waits on the window's own events for the first sign of a frame, centres the
// window by it and goes.
class FrameWatch : public QObject {
public:
    explicit FrameWatch(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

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
            moveToCentre(window_);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* window_;
};

} // namespace

void centreOnScreen(QWidget* window)
{
    moveToCentre(window);
    new FrameWatch(window);
}
