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
        // Qt 6.4's Wayland platform cannot always be taken down: now and
        // then the window's destruction races the platform's event thread
        // over a mutex that thread holds ("QMutex: destroying locked
        // mutex"), and the display's waits for ever for that thread, which
        // itself waits inside libwayland for a read that never comes (about
        // one close in twenty each, under Weston and sway alike). The window
        // is closed, the scores are saved when a name is stored and the
        // window's size when it closes, so on Wayland the process ends here.
        if (a.isWayland()) {
            std::fflush(nullptr);
            std::_Exit(code);
        }
    }
    return code;
}
