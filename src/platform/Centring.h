#pragma once

class QWidget;

// Centres a window on the screen by its outer size, frame included. A window
// manager frames a window only once it is shown, so before that the outer size
// is just the client size; the window is then centred once more as soon as its
// frame is known. Without a window manager the first placement stands.
void centreOnScreen(QWidget* window);
