#ifndef VEMKOMAINWIN_H
#define VEMKOMAINWIN_H

#include <QMainWindow>

class CGameWidget;

// The game's only window: a plain frame around the game widget.
class CVemkoMainWin : public QMainWindow
{
    Q_OBJECT
public:
    CVemkoMainWin(QWidget *parent = nullptr, const char *name = nullptr,
                  Qt::WindowFlags f = Qt::WindowFlags());
    ~CVemkoMainWin() override;

    CGameWidget *gameWidget() const { return m_pGameWidget; }

private:
    CGameWidget *m_pGameWidget;
};

#endif
