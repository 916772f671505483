#ifndef GAMEWIDGET_H
#define GAMEWIDGET_H

#include <QElapsedTimer>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include "display/TextLine.h"
#include "display/levelSelector.h"
#include "score/stopwatch.h"

class QPainter;
class QImage;
class QTimer;
class QWindow;
class CButton;
class CDisplay;
class CFireWorks;
class CFish;
class CFrameView;
class CHiScoreReg;
class CScoreMng;
class CStringDisplay;
class Cnet;

// The whole game on one widget: it owns every game object, runs the screen
// state machine on a 100 ms timer and composes each frame off-screen.
class CGameWidget : public QWidget
{
    Q_OBJECT
public:
    enum GAME_STATE {
        STATE_BOOT_LOGO = 0,
        STATE_TITLE = 1,
        STATE_START_PRESSED = 2,
        STATE_PLAYING = 3,
        STATE_GAME_OVER = 4,
        STATE_CLEARED = 5,
        STATE_NAME_ENTRY = 6,
        STATE_HARD_BEST = 7,
        STATE_EASY_BEST = 8
    };

    // The game's frame, in game pixels, whatever the widget's size.
    static constexpr int FrameWidth = 240;
    static constexpr int FrameHeight = 320;

    static constexpr int FishCount = 15;
    static constexpr int FireWorksCount = 3;

    // The frame timer's period, and its period while the game sleeps (a
    // paused round, or a window that is not on the screen).
    static constexpr int TickMs = 100;
    static constexpr int SleepMs = 1000;

    CGameWidget(QWidget *parent = nullptr, const char *name = nullptr,
                Qt::WindowFlags f = Qt::WindowFlags());
    ~CGameWidget() override;

    // The lettering shared with the name-entry screen.
    static CStringDisplay *m_pStringDisp;

public slots:
    // One step of the game and its frame: the attract cycle counts down,
    // the next frame is composed (which moves the game on, see
    // composeFrame) and the widget is asked to show it.
    void timerTick();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    // Keys the game does not use are ignored, so that they reach the
    // window (F11, Escape).
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    // The window's exposure, state and focus.
    bool eventFilter(QObject *watched, QEvent *e) override;

    // Shows the last composed frame; changes nothing in the game, so a
    // paint may come at any time, as often as the platform likes.
    void paint();

    // Where the frame shows in the widget as it is now: the largest whole
    // number of device pixels per game pixel that fits, centred.
    CFrameView frameView() const;
    // The event's position in game pixels; false when it lies outside the
    // frame (pos is then outside it too).
    bool toFrame(const QMouseEvent *e, QPoint *pos) const;

private:
    // Tests, tools and benchmarks drive and read the widget through it.
    friend class CTestGameWidget;

    // Composes one frame on p; only a tick (and the constructor, for the
    // boot logo) calls it. A frame also moves the game on; these are its steps, in order, and
    // what each changes besides the pixels:
    //  1. showBootLogo: the boot logo's clock starts on the first frame,
    //     and the first frame two seconds later leaves the boot logo for
    //     the title and goes on as a title frame. Until then the frame is
    //     the logo alone and nothing else moves.
    //  2. moveFish: every fish swims one step at the pace of the level in
    //     force (m_bEasy), drawing from the C generator to turn and bounce.
    //  3. drawPond: pixels only.
    //  4. drawLayers: the current screen's layers (drawFish and the rest).
    //     In play with the scoop in the water each fish slot wears the
    //     paper by one, and a tear ends the round there and then (game
    //     over, scoop out of the water). On the clear screen each firework
    //     may launch, rises, bursts and fades, drawing from the generator
    //     and playing its sounds. On the name entry the cursor's blink
    //     counts down.
    //  5. drawStatus, if showsStatus() for the state the layers left:
    //     pixels only.
    // What is kept for the next frame besides (the game-over line's
    // layout, the best-times list's picture) never changes what shows.
    void composeFrame(QPainter *p);
    // The part of the buffer the next clear-screen frame changes, when the
    // buffer holds the clear-screen frame the last tick composed: where the
    // fireworks were and where they will be. False when the whole frame is
    // to be composed. Keeps where the fireworks will be for the next call.
    bool clearScreenChange(QRegion *area);
    bool showBootLogo(QPainter *p);
    void moveFish();
    void drawPond(QPainter *p);
    void drawLayers(QPainter *p);
    bool showsStatus() const;
    void drawStatus(QPainter *p);

    void drawFish(QPainter *p, bool inWater);
    int choiceFish();
    void setUpHitArea(CFish *fish, int kind);
    void setUpWHFish(CFish *fish);
    void setUpBlackFish(CFish *fish);
    void initFishSpeed(int easy);
    void intoWater();
    void pickUpWater();
    void setNewGame();
    void clearGame();
    void setGameOverMsg(QPainter *p);
    void registHiScoreData(bool hard);
    CScoreMng *getCurrentScoreMng();
    void storeName();

    void createFish();
    void startRound(int x, int y);

    // What a touch does on the screens that wait for one; a key that
    // stands for a touch does the same.
    void touchGameOver();
    void touchCleared();
    void touchBestTimes();
    // The dip or lift of a tap in play.
    void tapInPlay();

    // The keyboard: true when the game used the key.
    bool pressKey(const QKeyEvent *e);
    bool pressNameEntryKey(const QKeyEvent *e);
    // The DIR_ of an arrow key, -1 for any other key.
    static int arrowOf(int key);
    void toggleSound();
    // Held arrow keys move the scoop once a tick, faster the longer held.
    void stepScoopByKeys();
    void releaseKeys();

    // A paused round stands still under a cover; it goes on only when the
    // player says so.
    void pauseRound();
    void resumeRound();
    // Looks whether the window is on the screen and has the focus: a round
    // in play pauses when the window goes away or loses the focus, and the
    // game sleeps while it is not on the screen.
    void lookAtWindow(bool focusLost = false);
    void watchWindow();
    // The timer ticks at TickMs while the game is awake, SleepMs asleep.
    void updateTimer();
    // A round in play on Wayland that is merely not exposed goes on,
    // frames and all.
    bool isAsleep() const
    {
        return m_bPaused || m_bAway || (m_bHidden && m_nState != STATE_PLAYING);
    }

    QTimer *m_pTimer;
    // The last composed frame, at the game's own 240 x 320.
    QImage *m_pBuffer;
    Cnet *m_pNet;
    int m_nFishNum;
    int m_nRestFish;
    unsigned char m_nState;
    bool m_bEasy;
    int m_nWaitCount;
    CFireWorks *m_pFireWorks[FireWorksCount];
    // Nothing but the fireworks moves on the clear screen, so a tick there
    // composes and shows only the part they touch (clearScreenChange).
    QRect m_FireRects[FireWorksCount];
    int m_nComposeCount = 0;    // frames composed so far, into any picture
    int m_nClearedFrameAt = -1; // the count when the tick last composed a clear-screen frame
    CFish *m_pFish[FishCount];
    CStopWatch m_StopWatch;
    CScoreMng *m_pEasyScore;
    CScoreMng *m_pHardScore;
    CHiScoreReg *m_pHiScoreReg;
    CLevelSelector m_LevelSelector;
    CButton *m_pStartBtn;
    CDisplay *m_pDisplay;

    // The boot logo stays up for two seconds of this clock, without
    // holding up the event loop.
    QElapsedTimer m_BootClock;
    CTextLine m_GameOverText;

    // The arrow keys, each held or not; a press that came and went
    // between two ticks still moves the scoop one step.
    enum { DIR_LEFT, DIR_RIGHT, DIR_UP, DIR_DOWN, DirCount };
    struct HeldKey
    {
        bool held = false;
        bool pending = false;
        int ticks = 0;
    };
    HeldKey m_HeldKeys[DirCount];

    bool m_bPaused = false;
    // Away: hidden, minimised, or (but on Wayland) not exposed; hidden:
    // away, or not exposed.
    bool m_bAway = false;
    bool m_bHidden = false;
    // The release of the click that resumed a round dips nothing.
    bool m_bSwallowRelease = false;
    QPointer<QWindow> m_pWatchedWindow;
};

#endif
