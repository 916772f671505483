#ifndef VEMKOMAINWIN_H
#define VEMKOMAINWIN_H

#include <QMainWindow>

class CGameWidget;
class QScreen;

// The game's only window: a plain frame around the game widget, of any
// size the player or the desktop gives it.
class CVemkoMainWin : public QMainWindow
{
    Q_OBJECT
public:
    CVemkoMainWin(QWidget *parent = nullptr, const char *name = nullptr,
                  Qt::WindowFlags f = Qt::WindowFlags());
    ~CVemkoMainWin() override;

    CGameWidget *gameWidget() const { return m_pGameWidget; }

    // The size the window opens at when the player has kept none, on a
    // screen of that available size (logical pixels) and pixel ratio: the
    // game at the largest whole scale of device pixels whose window fits
    // in about three quarters of the screen's height.
    static QSize defaultSize(QSize available, qreal dpr);
    static QSize defaultSize(const QScreen *screen);
    // The player's size from the last run, or the default.
    static QSize openingSize(const QScreen *screen);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    CGameWidget *m_pGameWidget;
};

#endif
