#ifndef QPEAPPLICATION_H
#define QPEAPPLICATION_H

#include <QApplication>
#include <QPointer>
#include <QTimer>

class QWindow;

// Stand-in for the handheld's application object. The game was made for a
// 240 x 320 screen, so the main widget always gets exactly that client area,
// whatever the desktop, and a small font in which the game's texts fit.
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchWindow();
    void keepScreenSize();
    void askUnmaximized();

    QPointer<QWidget> m_mainWidget;
    // On Wayland: the main widget's window, and whether the compositor's
    // last word on it was "maximised" (the size must then be obeyed).
    QPointer<QWindow> m_mainWindow;
    bool m_bWayland = false;
    bool m_bSystemMaximized = false;
    bool m_bKeepPending = false;
    QTimer m_UnmaximizeTimer;
    int m_nUnmaximizeTries = 0;
};

#endif
