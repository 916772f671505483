// Links the game's library from outside: headers by their folder, pictures
// compiled in.
#include <QGuiApplication>

#include "display/Display.h"
#include "objects/HitArea.h"

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    CHitArea a(0, 0, 10, 10);
    a.SetBasePos(3, 4);
    CHitArea b = a;
    CDisplay d;
    const bool ok = a.Compare(&b) == CHitArea::HIT_INSIDE && d.GetFishWidth(1) == 35;
    return ok ? 0 : 1;
}
