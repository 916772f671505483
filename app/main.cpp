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
    // Qt 6.4's Wayland platform now and then waits for ever for its event
    // thread while the application object goes (seen under Weston), so on
    // Wayland the process ends here: the window is gone and nothing is
    // left to save.
    if (a.isWayland()) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
