#include "platform/Fonts.h"
#include "platform/QtPlatform.h"
#include "platform/WindowInstance.h"
#include "windows/Splash1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    // The program ends only by its own commands, never because a window was hidden.
    QApplication::setQuitOnLastWindowClosed(false);
    fonts::install();

    QtPlatform platform;
    WindowInstance<Splash1> splash(platform, [&platform] { return new Splash1(platform); });
    splash.show();
    return QApplication::exec();
}
