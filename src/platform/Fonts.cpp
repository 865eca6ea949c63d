#include "Fonts.h"

#include <QFontDatabase>
#include <cmath>

namespace {

const QString kMsSansSerif = QStringLiteral("MS Sans Serif");
const QString kComicSans = QStringLiteral("Comic Sans MS");
const QString kBitmapFile = QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf");
const QString kOutlineStandIn = QStringLiteral("Liberation Sans");
const QString kComicStandIn = QStringLiteral("Comic Neue");

bool bitmapFaceLoaded = false;

// The bitmap face has regular strikes for 8, 10 and 12 points only (13, 16 and 20
// pixels high); other sizes would be scaled into a blur, and bold is not drawn at
// all, so those take a hinted outline face of the same build.
int bitmapStrikeFor(double points)
{
    if (std::abs(points - 8.25) < 0.01)
        return 13;
    if (std::abs(points - 9.75) < 0.01)
        return 16;
    if (std::abs(points - 12.0) < 0.01)
        return 20;
    return 0;
}

int pixelsFor(double points)
{
    return static_cast<int>(std::lround(points * 96.0 / 72.0));
}

} // namespace

namespace fonts {

void install()
{
    bitmapFaceLoaded = QFontDatabase::addApplicationFont(kBitmapFile) >= 0;
}

QFont font(const QString& family, double points, bool bold)
{
    QFont f;
    if (family == kMsSansSerif && !bold && bitmapFaceLoaded && bitmapStrikeFor(points) > 0) {
        f = QFont(kMsSansSerif);
        f.setPixelSize(bitmapStrikeFor(points));
        f.setStyleStrategy(QFont::NoAntialias);
    } else {
        f = QFont(family == kComicSans ? kComicStandIn : kOutlineStandIn);
        f.setPixelSize(pixelsFor(points));
    }
    f.setBold(bold);
    return f;
}

} // namespace fonts
