#include "Fonts.h"

#include "PixelFace.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <map>

namespace {

const QString kMsSansSerif = QStringLiteral("MS Sans Serif");
const QString kComicSans = QStringLiteral("Comic Sans MS");
const QString kBitmapFile = QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf");
const QString kOutlineStandIn = QStringLiteral("Liberation Sans");
const QString kComicStandIn = QStringLiteral("Comic Neue");

bool bitmapFaceLoaded = false;
bool scaledScreen = false;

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

QFont bitmapStrike(int pixels)
{
    QFont f(kMsSansSerif);
    f.setPixelSize(pixels);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// The strike made into squares, once per strike; empty if that failed.
QString pixelFamilyFor(int pixels)
{
    static std::map<int, QString> families;
    const auto known = families.find(pixels);
    if (known != families.end())
        return known->second;
    const QString family = QStringLiteral("Pombrel MS Sans Serif %1px").arg(pixels);
    const QByteArray face = pixelface::build(bitmapStrike(pixels), family);
    const bool added = !face.isEmpty() && QFontDatabase::addApplicationFontFromData(face) >= 0;
    return families[pixels] = added ? family : QString();
}

} // namespace

namespace fonts {

void install()
{
    bitmapFaceLoaded = QFontDatabase::addApplicationFont(kBitmapFile) >= 0;
    // A strike's squares draw the same pixels as the strike at 100 %, so one scaled
    // screen is enough to use them on every screen.
    scaledScreen = false;
    for (const QScreen* screen : QGuiApplication::screens())
        scaledScreen = scaledScreen || screen->devicePixelRatio() != 1.0;
}

QFont font(const QString& family, double points, bool bold)
{
    QFont f;
    const int strike = family == kMsSansSerif && !bold && bitmapFaceLoaded ? bitmapStrikeFor(points) : 0;
    const QString squares = strike > 0 && scaledScreen ? pixelFamilyFor(strike) : QString();
    if (!squares.isEmpty()) {
        f = QFont(squares);
        f.setPixelSize(strike);
        // Unhinted, each square covers exactly its share of the screen's pixels; hinted,
        // some rows would snap to two pixels and others to one at 150 %.
        f.setHintingPreference(QFont::PreferNoHinting);
    } else if (strike > 0 && !scaledScreen) {
        f = bitmapStrike(strike);
    } else {
        f = QFont(family == kComicSans ? kComicStandIn : kOutlineStandIn);
        f.setPixelSize(pixelsFor(points));
    }
    f.setBold(bold);
    return f;
}

} // namespace fonts
