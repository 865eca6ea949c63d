#pragma once

#include "Platform.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <functional>

// Each window of the program exists once. Showing one that is not loaded creates
// it and runs its load step first; showing a loaded one makes it visible and
// brings it to the front. Hiding keeps it loaded.
template <typename Window>
class WindowInstance {
public:
    WindowInstance(Platform& platform, std::function<Window*()> create)
        : platform_(platform), create_(std::move(create))
    {
    }

    ~WindowInstance() { delete window_.data(); }

    WindowInstance(const WindowInstance&) = delete;
    WindowInstance& operator=(const WindowInstance&) = delete;

    Window* loaded() const { return window_.data(); }

    // Returns the window, or nullptr when its load step ended the program.
    Window* show()
    {
        if (!window_) {
            window_ = create_();
            if constexpr (requires(Window& w) { w.Form_Load(); })
                window_->Form_Load();
            if (platform_.ended())
                return nullptr;
            // On a scaled desktop Qt hands the window manager an unset base size,
            // -1 x -1, scaled to -2 x -2, which fluxbox takes for a vast minimum
            // size. Qt passes a base size on only to a window already made; made
            // after the load step, which may place the window yet unmade.
            window_->winId();
            window_->windowHandle()->setBaseSize(QSize(0, 0));
        }
        window_->show();
        window_->raise();
        window_->activateWindow();
        return window_.data();
    }

    void hide()
    {
        if (window_)
            window_->hide();
    }

    // Destroys the window; the next show() loads it afresh.
    void unload()
    {
        if (window_) {
            window_->hide();
            window_->deleteLater();
            window_ = nullptr;
        }
    }

private:
    Platform& platform_;
    std::function<Window*()> create_;
    QPointer<Window> window_;
};
