#pragma once

#include <QFont>
#include <QString>

// The windows ask for their fonts by the names they were drawn with ("MS Sans Serif",
// "Comic Sans MS"); these map them to packaged stand-ins.
namespace fonts {

// Loads the stand-in faces and notes whether any screen is scaled, where MS Sans
// Serif's strikes are drawn as squares of their pixels. Call once, after the
// application is made and before any window is.
void install();

QFont font(const QString& family, double points, bool bold = false);

} // namespace fonts
