#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>

// A bitmap face cannot be drawn larger than its strikes: on a scaled screen Qt
// keeps the strike's small glyphs and only spreads them out. This turns one strike
// into a TrueType face whose glyphs are the strike's pixels as squares, with the
// strike's advances, ascent and descent, so that it lays text out exactly as the
// strike does and draws each pixel at the screen's scale.
namespace pixelface {

// `bitmap` is the strike, set by pixel size; the face is named `family` and is as
// large as the strike at that same pixel size. Empty if the strike draws nothing.
QByteArray build(const QFont& bitmap, const QString& family);

} // namespace pixelface
