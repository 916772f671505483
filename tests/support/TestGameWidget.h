#ifndef TESTGAMEWIDGET_H
#define TESTGAMEWIDGET_H

#include <QImage>

#include "game/gameWidget.h"

class QTimer;

// The game widget as tests, tools and benchmarks drive it: 240 x 320 at
// first, so that a widget point is the same point of the frame; its ticks
// are stopped, so that nothing happens unless the caller ticks, composes a
// frame or sends a stylus event, and what the game keeps to itself can be
// read and set up.
class CTestGameWidget : public CGameWidget
{
public:
    CTestGameWidget();

    // The frame timer of any game widget, such as the one a main window
    // makes for itself.
    static QTimer *frameTimer(const CGameWidget &w);

    // Seeds the C generator and draws the fish again from it, exactly as
    // the constructor does, so that a run is repeatable.
    void reseed(unsigned int seed);

    // Composes the next frame, with everything a frame moves besides the
    // pixels (see composeFrame), on a 240 x 320 picture filled with fill
    // (by default a red no frame leaves, so that an undrawn pixel shows),
    // and returns it.
    QImage advanceFrame(QRgb fill = qRgb(255, 0, 0));

    // Fish i visible, heading right with its corner at (x, y) and the
    // goldfish's hit rectangles: its one rectangle is (17, 6, 11, 8) from
    // there. Its pictures stay as they were; the catch never looks at them.
    void putGoldfish(int i, double x, double y);

    GAME_STATE state() const { return static_cast<GAME_STATE>(m_nState); }
    void setState(GAME_STATE s) { m_nState = static_cast<unsigned char>(s); }
    int waitCount() const { return m_nWaitCount; }
    int restFish() const { return m_nRestFish; }
    bool isEasy() const { return m_bEasy; }
    Cnet *net() const { return m_pNet; }
    CFish *fish(int i) const { return m_pFish[i]; }
    CFireWorks *fireWorks(int i) const { return m_pFireWorks[i]; }
    CStopWatch &stopWatch() { return m_StopWatch; }
    CScoreMng *easyScore() const { return m_pEasyScore; }
    CScoreMng *hardScore() const { return m_pHardScore; }
    CHiScoreReg *hiScoreReg() const { return m_pHiScoreReg; }
    CLevelSelector &levelSelector() { return m_LevelSelector; }
    CDisplay *display() const { return m_pDisplay; }
    const QImage *frameBuffer() const { return m_pBuffer; }
    bool isPaused() const { return m_bPaused; }
    CButton *startButton() const { return m_pStartBtn; }

    using CGameWidget::clearGame;
    using CGameWidget::isAsleep;
    using CGameWidget::composeFrame;
    using CGameWidget::getCurrentScoreMng;
    using CGameWidget::initFishSpeed;
    using CGameWidget::setGameOverMsg;
    using CGameWidget::setNewGame;
    using CGameWidget::setUpWHFish;
};

#endif
