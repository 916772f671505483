#include <cstdio>
#include <cstdlib>

#include "app/vemkoMainWin.h"
#include "platform/QPEApplication.h"
#include "platform/SoundPlayer.h"

int main(int argc, char **argv)
{
    QPEApplication a(argc, argv, QPEApplication::GuiClient);
    int code;
    {
        CVemkoMainWin w(nullptr, nullptr, Qt::WindowFlags());
        a.setMainWidget(&w);
        QPEApplication::setInputMethodHint(&w, QPEApplication::AlwaysOff);
        // Shown at the size it chose for itself (the player's own from the
        // last run, or the game at a whole scale that suits the screen):
        // on a desktop, maximising is the player's choice, not the game's.
        w.show();
        SoundPlayer::prepare();
        code = a.exec();
    }
    // On Wayland, Qt 6.4's platform now and then never lets the application
    // object go: its display waits for ever for its event thread, which in
    // turn waits in libwayland for a read the main thread prepared and never
    // made (about one close in twenty, under Weston and sway alike). The
    // window is gone and the settings are written by now, so the process
    // ends here with the event loop's code.
    if (a.isWayland()) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
