#pragma once

#include <QFont>
#include <QString>

// The windows ask for their fonts by the names they were drawn with ("MS Sans Serif",
// "Comic Sans MS"); these map them to packaged stand-ins.
namespace fonts {

// Loads the stand-in faces. Call once, before any window is made.
void install();

QFont font(const QString& family, double points, bool bold = false);

} // namespace fonts
