#pragma once

class QWidget;

// Centres a window on the screen by its outer size, frame included, before it is
// first shown. A window manager frames a window only once it is shown; one that
// tells the frame beforehand when asked (_NET_REQUEST_FRAME_EXTENTS) is asked, so
// the window is mapped where it stays, also after it once answered late. One that
// told a frame only after the map is not asked again, and later windows are
// placed by that frame; one that never answered is not asked again either. Where
// none tells, the outer size is just the client size, and the window is centred
// once more as soon as its frame is known. Without a window manager the first
// placement stands.
void centreOnScreen(QWidget* window);
