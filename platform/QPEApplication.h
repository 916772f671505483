#ifndef QPEAPPLICATION_H
#define QPEAPPLICATION_H

#include <QApplication>

// Stand-in for the handheld's application object. The game was made for a
// 240 x 320 screen: the main widget may take any size the desktop gives it
// but never less than that, and the small font in which the game's texts
// fit is the default.
class QPEApplication : public QApplication
{
public:
    // Qt 6 has no QApplication::Type any more; the values are the old ones.
    enum Type { Tty = 0, GuiClient = 1, GuiServer = 2 };
    enum InputMethodHint { Normal = 0, AlwaysOff = 1 };

    static constexpr int ScreenWidth = 240;
    static constexpr int ScreenHeight = 320;

    QPEApplication(int &argc, char **argv, Type type = GuiClient);

    void setMainWidget(QWidget *w);
    // True on a Wayland compositor, where windows are handled differently.
    bool isWayland() const { return m_bWayland; }

    static void setInputMethodHint(QWidget *w, InputMethodHint hint);

    // The handheld's system font, also set as the application default.
    static QFont handheldFont();

private:
    bool m_bWayland = false;
};

#endif
