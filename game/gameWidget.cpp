#include "game/gameWidget.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QResizeEvent>
#include <QSettings>
#include <QTimer>
#include <QWindow>

#include <algorithm>

#include <cstdlib>
#include <ctime>

#include "display/Display.h"
#include "display/fireworks.h"
#include "game/DefaultResults.h"
#include "game/FishAreas.h"
#include "game/FrameView.h"
#include "game/Pond.h"
#include "objects/HitArea.h"
#include "objects/fish.h"
#include "objects/net.h"
#include "platform/Resource.h"
#include "platform/SoundPlayer.h"
#include "score/HiScoreReg.h"
#include "score/ScoreFolder.h"
#include "score/ScoreMng.h"
#include "score/StringDisplay.h"
#include "score/button.h"

CStringDisplay *CGameWidget::m_pStringDisp = nullptr;

namespace {

constexpr int TitleTicks = 100;
constexpr int BestTimesTicks = 50;
constexpr qint64 BootLogoMs = 2000;

constexpr int EasyStrength = 5000;
constexpr int HardStrength = 3700;
constexpr int RimCost = 900;

// A held arrow key moves the scoop this far on its first tick, this much
// further on each tick after, up to the most: 2, 5, 8 ... 20 pixels a tick.
constexpr int KeyStepFirst = 2;
constexpr int KeyStepGain = 3;
constexpr int KeyStepMost = 20;

const QString MutedKey = QStringLiteral("sound/muted");

const QString EasyScoreFile = QStringLiteral("vemkoeasy.dat");
const QString HardScoreFile = QStringLiteral("vemkohard.dat");

static_assert(FishAreas::TypeCount == CFish::AreaTypeCount, "one list per area type");

void giveHitAreas(CFish *fish, const FishAreas::List (&table)[FishAreas::TypeCount])
{
    for (int type = 0; type < FishAreas::TypeCount; ++type) {
        const FishAreas::List &list = table[type];
        CHitArea areas[3];
        CHitArea *pointers[3];
        for (int j = 0; j < list.count; ++j) {
            const FishAreas::Rect &r = list.rects[j];
            areas[j] = CHitArea(r.x, r.y, r.w, r.h);
            pointers[j] = &areas[j];
        }
        fish->setHitArea(static_cast<CFish::AREA_TYPE>(type), pointers, list.count);
    }
}

// A mouse (or a touchpad) points without touching, so the scoop follows it
// everywhere. A touch screen or a pen, and anything made from their events,
// keeps the stylus rule: the scoop moves only while it touches.
bool followsPointer(const QMouseEvent *e)
{
    if (e->source() != Qt::MouseEventNotSynthesized)
        return false;
    const QPointingDevice *device = e->pointingDevice();
    if (!device)
        return true;
    switch (device->type()) {
    case QInputDevice::DeviceType::TouchScreen:
    case QInputDevice::DeviceType::Stylus:
    case QInputDevice::DeviceType::Airbrush:
        return false;
    default:
        return true;
    }
}

bool isTouchKey(int key)
{
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool isPauseKey(int key)
{
    return key == Qt::Key_P || key == Qt::Key_Pause;
}

} // namespace

CGameWidget::CGameWidget(QWidget *parent, const char *name, Qt::WindowFlags f)
    : QWidget(parent, f)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    // Every frame covers the whole widget, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves without a button too: a mouse pointer carries the scoop.
    setMouseTracking(true);
    // The keyboard plays too; the game is the window's only widget, and
    // has its keys even where the window is never made active.
    setFocusPolicy(Qt::StrongFocus);
    setFocus();

    m_nState = STATE_BOOT_LOGO;
    m_nFishNum = FishCount;
    m_nRestFish = FishCount;
    m_bEasy = true;

    const QStringList scoreFiles{EasyScoreFile, HardScoreFile};
    const CScoreFolder dataDir = CScoreFolder::choose(scoreFiles);
    dataDir.removeLeftovers(scoreFiles);

    m_nWaitCount = TitleTicks;

    m_pStringDisp = new CStringDisplay;

    m_pEasyScore = new CScoreMng(dataDir, EasyScoreFile);
    m_pEasyScore->SetOrder(false);
    m_pHardScore = new CScoreMng(dataDir, HardScoreFile);
    m_pHardScore->SetOrder(false);

    if (!m_pEasyScore->DownLoadHiScore())
        registHiScoreData(false);
    if (!m_pHardScore->DownLoadHiScore())
        registHiScoreData(true);

    m_pHiScoreReg = new CHiScoreReg(m_pStringDisp);

    // The sound switch as the player left it.
    const QSettings settings;
    if (settings.contains(MutedKey))
        SoundPlayer::setMuted(settings.value(MutedKey).toBool());

    m_pDisplay = new CDisplay;

    srand(static_cast<unsigned int>(time(nullptr)));

    m_pTimer = new QTimer(this);
    // A coarse timer lets single ticks wander by up to 5 %; the attract
    // cycle's 10 s / 5 s / 5 s and the wear of the paper count in ticks.
    m_pTimer->setTimerType(Qt::PreciseTimer);
    m_pBuffer = new QImage(FrameWidth, FrameHeight, QImage::Format_RGB32);

    m_pNet = new Cnet(m_pDisplay->GetNetImages(), EasyStrength);

    createFish();

    for (int i = 0; i < FireWorksCount; ++i)
        m_pFireWorks[i] = new CFireWorks(FrameWidth, FrameHeight);

    m_pStartBtn = new CButton(m_pDisplay->GetStartBtnImages(), 80, 240);

    // The boot logo is the first frame, ready for the first paint; its two
    // seconds count from here.
    {
        QPainter p(m_pBuffer);
        composeFrame(&p);
    }

    connect(m_pTimer, &QTimer::timeout, this, &CGameWidget::timerTick);
    m_pTimer->start(TickMs);
}

CGameWidget::~CGameWidget()
{
    if (m_pWatchedWindow)
        m_pWatchedWindow->removeEventFilter(this);
    delete m_pTimer;
    delete m_pBuffer;
    delete m_pEasyScore;
    delete m_pHardScore;
    for (CFish *f : m_pFish)
        delete f;
    for (CFireWorks *fw : m_pFireWorks)
        delete fw;
    delete m_pNet;
    delete m_pHiScoreReg;
    delete m_pStringDisp;
    m_pStringDisp = nullptr;
    delete m_pStartBtn;
    // Last: everything above borrowed its pictures.
    delete m_pDisplay;
}

void CGameWidget::timerTick()
{
    // In case the window's word on its coming back went astray.
    if (m_bHidden)
        lookAtWindow();
    // The screen may have changed since the timer was set (a round that
    // ended while its window was not exposed).
    updateTimer();
    if (isAsleep())
        return; // nothing moves and no frame is composed
    if (m_nState == STATE_TITLE || m_nState == STATE_HARD_BEST || m_nState == STATE_EASY_BEST) {
        if (--m_nWaitCount == 0) {
            switch (m_nState) {
            case STATE_TITLE:
                m_nState = STATE_HARD_BEST;
                m_nWaitCount = BestTimesTicks;
                break;
            case STATE_HARD_BEST:
                m_nState = STATE_EASY_BEST;
                m_nWaitCount = BestTimesTicks;
                break;
            default:
                m_nState = STATE_TITLE;
                m_nWaitCount = TitleTicks;
                break;
            }
        }
    }
    if (m_nState == STATE_PLAYING)
        stepScoopByKeys();
    QRegion area;
    const bool part = clearScreenChange(&area);
    const bool cleared = m_nState == STATE_CLEARED;
    {
        QPainter p(m_pBuffer);
        // Clipped, the frame's steps put down the same pixels where they
        // may differ from the last frame, and none elsewhere. One
        // rectangle round it all: through a region of several, Qt draws
        // pictures line by line on worker threads.
        if (part)
            p.setClipRect(area.boundingRect());
        composeFrame(&p);
    }
    m_nClearedFrameAt = cleared ? m_nComposeCount : -1;
    // Shown at once, as the tick's last step: waiting for the event loop
    // to come back only costs it another wake-up.
    if (!part) {
        repaint();
        return;
    }
    const CFrameView view = frameView();
    QRegion shown;
    for (const QRect &r : area)
        shown += view.toWidget(r);
    repaint(shown);
}

bool CGameWidget::clearScreenChange(QRegion *area)
{
    const bool part = m_nState == STATE_CLEARED && m_nClearedFrameAt == m_nComposeCount;
    *area = QRegion();
    for (int i = 0; i < FireWorksCount; ++i) {
        const QRect next = m_pFireWorks[i]->nextDrawRect();
        if (part) {
            *area += m_FireRects[i];
            *area += next;
        }
        m_FireRects[i] = next;
    }
    *area &= QRect(0, 0, FrameWidth, FrameHeight);
    return part;
}

void CGameWidget::paintEvent(QPaintEvent *)
{
    paint();
}

void CGameWidget::paint()
{
    QPainter screen(this);
    frameView().draw(&screen, *m_pBuffer);
}

CFrameView CGameWidget::frameView() const
{
    return CFrameView(QSize(FrameWidth, FrameHeight), size(), devicePixelRatioF());
}

bool CGameWidget::toFrame(const QMouseEvent *e, QPoint *pos) const
{
    return frameView().toFrame(e->position(), pos);
}

void CGameWidget::composeFrame(QPainter *p)
{
    ++m_nComposeCount;
    if (showBootLogo(p))
        return;
    moveFish();
    drawPond(p);
    drawLayers(p);
    // Decided after the layers: a scoop that tears during this frame still
    // gets its gauge, as on the game-over screen.
    if (showsStatus())
        drawStatus(p);
}

bool CGameWidget::showBootLogo(QPainter *p)
{
    if (m_nState != STATE_BOOT_LOGO)
        return false;
    // The logo stays for two seconds while the event loop runs on; the
    // first frame after that is already the title.
    if (!m_BootClock.isValid())
        m_BootClock.start();
    if (m_BootClock.elapsed() < BootLogoMs) {
        m_pDisplay->DrawBootLogo(p, FrameWidth, FrameHeight);
        return true;
    }
    m_nState = STATE_TITLE;
    return false;
}

void CGameWidget::moveFish()
{
    for (CFish *f : m_pFish) {
        if (m_bEasy)
            f->moveslow();
        else
            f->movefast();
    }
}

void CGameWidget::drawPond(QPainter *p)
{
    // The clear screen covers the pond with black at once.
    if (m_nState != STATE_CLEARED)
        m_pDisplay->setBackGround(p, FrameWidth, FrameHeight);
}

void CGameWidget::drawLayers(QPainter *p)
{
    switch (m_nState) {
    case STATE_TITLE:
        drawFish(p, false);
        m_pDisplay->setTitle(p);
        m_LevelSelector.Draw(p);
        m_pStartBtn->draw(p);
        break;
    case STATE_PLAYING:
        if (m_pNet->isInWater()) {
            m_pNet->draw(p);
            drawFish(p, true);
        } else {
            drawFish(p, false);
            m_pNet->draw(p);
        }
        break;
    case STATE_GAME_OVER:
        drawFish(p, false);
        m_pNet->draw(p);
        setGameOverMsg(p);
        break;
    case STATE_CLEARED: {
        p->fillRect(0, 0, FrameWidth, FrameHeight, QBrush(Qt::black));
        for (CFireWorks *fw : m_pFireWorks)
            fw->dispFire(p);
        int h = 0, m = 0, s = 0;
        m_StopWatch.getClearTime(&h, &m, &s);
        m_pDisplay->drawClearTime(p, h, m, s);
        break;
    }
    case STATE_NAME_ENTRY:
        m_pHiScoreReg->DrawRegistView(p, FrameWidth, FrameHeight);
        break;
    case STATE_HARD_BEST: {
        drawFish(p, false);
        QString caption = QStringLiteral("HARD LEVEL BEST");
        m_pDisplay->DrawHiScoreList(p, m_pHardScore, caption);
        break;
    }
    case STATE_EASY_BEST: {
        drawFish(p, false);
        QString caption = QStringLiteral("EASY LEVEL BEST");
        m_pDisplay->DrawHiScoreList(p, m_pEasyScore, caption);
        break;
    }
    default: // STATE_START_PRESSED: the pond alone
        break;
    }
}

bool CGameWidget::showsStatus() const
{
    switch (m_nState) {
    case STATE_TITLE:
    case STATE_PLAYING:
    case STATE_GAME_OVER:
    case STATE_CLEARED:
        return true;
    default:
        return false;
    }
}

void CGameWidget::drawStatus(QPainter *p)
{
    m_pNet->drawDamageBar(p, 50, 10, 150, 1);
    m_pDisplay->drawFishList(p, m_nFishNum, m_nFishNum - m_nRestFish);
}

void CGameWidget::resizeEvent(QResizeEvent *e)
{
    // The frame keeps the game's size; only its scale and place in the
    // widget change, and paint() works them out from the widget's size.
    QWidget::resizeEvent(e);
}

void CGameWidget::mousePressEvent(QMouseEvent *e)
{
    QPoint pos;
    if (!toFrame(e, &pos))
        return; // the border round the frame is not the game
    const int x = pos.x();
    const int y = pos.y();

    // A click goes on with a paused round; its release dips nothing.
    m_bSwallowRelease = false;
    if (m_bPaused) {
        resumeRound();
        m_bSwallowRelease = true;
        return;
    }

    switch (m_nState) {
    case STATE_TITLE:
        m_nWaitCount = TitleTicks;
        m_LevelSelector.ClickLevel(x, y);
        if (m_pStartBtn->isOn(x, y)) {
            m_nState = STATE_START_PRESSED;
            startRound(x, y);
        }
        break;
    case STATE_GAME_OVER:
        touchGameOver();
        break;
    case STATE_CLEARED:
        touchCleared();
        break;
    case STATE_NAME_ENTRY:
        if (m_pHiScoreReg->OnTap(x, y))
            storeName();
        break;
    case STATE_HARD_BEST:
    case STATE_EASY_BEST:
        touchBestTimes();
        break;
    default:
        break;
    }
}

void CGameWidget::mouseReleaseEvent(QMouseEvent *e)
{
    if (m_bPaused || m_bSwallowRelease) {
        m_bSwallowRelease = false;
        return;
    }
    QPoint pos;
    if (!toFrame(e, &pos))
        return; // the border round the frame is not the game
    switch (m_nState) {
    case STATE_START_PRESSED:
        // The stylus leaves the start button: play begins, nothing is dipped.
        m_nState = STATE_PLAYING;
        break;
    case STATE_PLAYING:
        tapInPlay();
        break;
    default:
        break;
    }
}

void CGameWidget::mouseMoveEvent(QMouseEvent *e)
{
    if (m_bPaused)
        return; // the pond is covered; the scoop stays where play left it
    // Over the border too: the scoop follows the pointer off the frame's
    // edge as it would off the handheld's screen.
    QPoint pos;
    toFrame(e, &pos);
    if (e->buttons() == Qt::NoButton && !followsPointer(e))
        return; // a pen hovering over the screen
    m_pNet->setPos(pos.x() - ScoopGrip, pos.y() - ScoopGrip);
}

void CGameWidget::touchGameOver()
{
    setNewGame();
    m_nState = STATE_TITLE;
}

void CGameWidget::touchCleared()
{
    if (getCurrentScoreMng()->IsRankIn(m_StopWatch.getClearTime())) {
        m_nState = STATE_NAME_ENTRY;
    } else {
        setNewGame();
        m_nState = STATE_TITLE;
    }
}

void CGameWidget::touchBestTimes()
{
    m_nState = STATE_TITLE;
    m_nWaitCount = TitleTicks;
}

void CGameWidget::tapInPlay()
{
    if (m_pNet->isInWater()) {
        m_pNet->setinwater(false);
        SoundPlayer::play(Resource::findSound(QStringLiteral("vemko2/") + QStringLiteral("poo")));
        pickUpWater();
    } else {
        m_pNet->setinwater(true);
        intoWater();
    }
}

void CGameWidget::keyPressEvent(QKeyEvent *e)
{
    if (pressKey(e))
        e->accept();
    else
        e->ignore();
}

int CGameWidget::arrowOf(int key)
{
    switch (key) {
    case Qt::Key_Left: return DIR_LEFT;
    case Qt::Key_Right: return DIR_RIGHT;
    case Qt::Key_Up: return DIR_UP;
    case Qt::Key_Down: return DIR_DOWN;
    default: return -1;
    }
}

void CGameWidget::keyReleaseEvent(QKeyEvent *e)
{
    const int dir = arrowOf(e->key());
    if (dir < 0) {
        e->ignore();
        return;
    }
    // A held key's repeats come as releases and presses too.
    if (!e->isAutoRepeat())
        m_HeldKeys[dir].held = false;
    e->accept();
}

bool CGameWidget::pressKey(const QKeyEvent *e)
{
    if (m_nState == STATE_NAME_ENTRY)
        return pressNameEntryKey(e);

    const int key = e->key();
    // A key held down repeats nothing but the scoop's move.
    const bool once = !e->isAutoRepeat();
    if (key == Qt::Key_M) {
        if (once)
            toggleSound();
        return true;
    }

    switch (m_nState) {
    case STATE_TITLE:
        if (key == Qt::Key_Left || key == Qt::Key_E || key == Qt::Key_Right || key == Qt::Key_H) {
            const bool hard = key == Qt::Key_Right || key == Qt::Key_H;
            if (m_LevelSelector.IsHardSelected() != hard)
                m_LevelSelector.changeLevel();
            m_nWaitCount = TitleTicks;
            return true;
        }
        if (isTouchKey(key)) {
            if (once) {
                // As a touch in the middle of START; a key has no release
                // to wait for, so play begins at once.
                m_nWaitCount = TitleTicks;
                const QPixmap *start = m_pStartBtn->GetImage();
                startRound(m_pStartBtn->getPosX() + (start ? start->width() / 2 : 0),
                           m_pStartBtn->getPosY() + (start ? start->height() / 2 : 0));
                m_nState = STATE_PLAYING;
            }
            return true;
        }
        return false;
    case STATE_PLAYING: {
        const int dir = arrowOf(key);
        if (dir >= 0) {
            // A repeat counts as held too: a key held through a pause.
            HeldKey &k = m_HeldKeys[dir];
            if (!m_bPaused && !k.held)
                k = HeldKey{true, true, 0};
            return true;
        }
        if (isPauseKey(key) || isTouchKey(key)) {
            if (once) {
                if (m_bPaused)
                    resumeRound();
                else if (isPauseKey(key))
                    pauseRound();
                else
                    tapInPlay();
            }
            return true;
        }
        return false;
    }
    case STATE_GAME_OVER:
    case STATE_CLEARED:
    case STATE_HARD_BEST:
    case STATE_EASY_BEST:
        if (!isTouchKey(key))
            return false;
        if (once) {
            if (m_nState == STATE_GAME_OVER)
                touchGameOver();
            else if (m_nState == STATE_CLEARED)
                touchCleared();
            else
                touchBestTimes();
        }
        return true;
    default:
        return false;
    }
}

bool CGameWidget::pressNameEntryKey(const QKeyEvent *e)
{
    int reg = -1;
    switch (e->key()) {
    case Qt::Key_Left: reg = CHiScoreReg::KEY_LEFT; break;
    case Qt::Key_Right: reg = CHiScoreReg::KEY_RIGHT; break;
    case Qt::Key_Backspace:
    case Qt::Key_Delete: reg = CHiScoreReg::KEY_DEL; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: reg = CHiScoreReg::KEY_OK; break;
    default: {
        // A letter as typed, whatever the layout; Ctrl or Alt with it is
        // not typing.
        const QString text = e->text();
        if (text.size() == 1 && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            reg = CHiScoreReg::LetterKey(text.at(0));
        break;
    }
    }
    if (reg < 0)
        return false;
    // A held OK would store the name and then go on to the title's keys.
    if (reg == CHiScoreReg::KEY_OK && e->isAutoRepeat())
        return true;
    if (m_pHiScoreReg->PressKey(reg))
        storeName();
    return true;
}

void CGameWidget::toggleSound()
{
    const bool muted = !SoundPlayer::isMuted();
    SoundPlayer::setMuted(muted);
    QSettings().setValue(MutedKey, muted);
}

void CGameWidget::stepScoopByKeys()
{
    int dx = 0, dy = 0;
    for (int dir = 0; dir < DirCount; ++dir) {
        HeldKey &k = m_HeldKeys[dir];
        if (!k.held && !k.pending) {
            k.ticks = 0;
            continue;
        }
        const int step = std::min(KeyStepFirst + KeyStepGain * k.ticks, KeyStepMost);
        ++k.ticks;
        k.pending = false;
        switch (dir) {
        case DIR_LEFT: dx -= step; break;
        case DIR_RIGHT: dx += step; break;
        case DIR_UP: dy -= step; break;
        default: dy += step; break;
        }
    }
    if (dx == 0 && dy == 0)
        return;
    // The grip stays on the frame, where a pointer could put it too.
    const int x = std::clamp(m_pNet->getPosX() + ScoopGrip + dx, 0, FrameWidth - 1);
    const int y = std::clamp(m_pNet->getPosY() + ScoopGrip + dy, 0, FrameHeight - 1);
    m_pNet->setPos(x - ScoopGrip, y - ScoopGrip);
}

void CGameWidget::releaseKeys()
{
    for (HeldKey &k : m_HeldKeys)
        k = HeldKey();
}

void CGameWidget::pauseRound()
{
    if (m_nState != STATE_PLAYING || m_bPaused)
        return;
    m_bPaused = true;
    m_StopWatch.pause();
    // The scoop stays where the pause found it.
    releaseKeys();
    // The cover is the one frame a pause composes; nothing moves for it.
    {
        QPainter p(m_pBuffer);
        m_pDisplay->DrawPaused(&p, FrameWidth, FrameHeight);
    }
    update();
    updateTimer();
}

void CGameWidget::resumeRound()
{
    if (!m_bPaused)
        return;
    m_bPaused = false;
    m_StopWatch.resume();
    // The next tick composes the pond again.
    updateTimer();
}

void CGameWidget::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    watchWindow();
    // Shown for the first time the game stays awake until the window says
    // it is not exposed; shown again it waits for the window's word.
    if (m_bHidden)
        lookAtWindow();
}

void CGameWidget::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    lookAtWindow();
}

bool CGameWidget::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_pWatchedWindow) {
        switch (e->type()) {
        case QEvent::Expose:
        case QEvent::WindowStateChange:
            lookAtWindow();
            break;
        case QEvent::FocusOut:
            lookAtWindow(true);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void CGameWidget::watchWindow()
{
    QWindow *w = window()->windowHandle();
    if (w == m_pWatchedWindow)
        return;
    if (m_pWatchedWindow)
        m_pWatchedWindow->removeEventFilter(this);
    m_pWatchedWindow = w;
    if (w)
        w->installEventFilter(this);
}

void CGameWidget::lookAtWindow(bool focusLost)
{
    QWidget *top = window();
    QWindow *handle = top->windowHandle();
    // The window's own word on its state comes before the widget's.
    // Without a compositor X11 counts a covered window as exposed, and an
    // unmapped one (another desktop) as not. Wayland counts a window as not
    // exposed when its compositor is 100 ms late with a frame, which is
    // why there that alone does not pause a round.
    const bool unexposed = handle && !handle->isExposed();
    static const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    const bool away = !isVisible()
        || (handle ? bool(handle->windowStates() & Qt::WindowMinimized) : top->isMinimized())
        || (unexposed && !wayland);
    const bool hidden = away || unexposed;
    const bool goneAway = focusLost || (away && !m_bAway);
    m_bAway = away;
    m_bHidden = hidden;
    updateTimer();
    // Keys let go while the window was away would stay held for ever.
    if (goneAway)
        releaseKeys();
    if (goneAway && (m_nState == STATE_PLAYING || m_nState == STATE_START_PRESSED)) {
        // The stylus that pressed START may never come back up.
        m_nState = STATE_PLAYING;
        pauseRound();
    }
}

void CGameWidget::updateTimer()
{
    const bool asleep = isAsleep();
    const int interval = asleep ? SleepMs : TickMs;
    if (m_pTimer->interval() == interval)
        return;
    // Asleep the tick may come late, and the system may wake the process
    // for it together with others.
    m_pTimer->setTimerType(asleep ? Qt::VeryCoarseTimer : Qt::PreciseTimer);
    // A stopped timer (the tests tick by hand) stays stopped.
    if (m_pTimer->isActive())
        m_pTimer->start(interval);
    else
        m_pTimer->setInterval(interval);
}

void CGameWidget::createFish()
{
    // Each fish draws its kind, then its place and heading, from the one
    // generator.
    for (int i = 0; i < m_nFishNum; ++i) {
        const int kind = choiceFish();
        m_pFish[i] = new CFish(PondWidth, PondHeight, m_pDisplay->GetFishWidth(kind),
                               m_pDisplay->GetFishHeight(kind), m_pDisplay->GetFishImages(kind));
        setUpHitArea(m_pFish[i], kind);
    }
}

void CGameWidget::startRound(int x, int y)
{
    m_bEasy = !m_LevelSelector.IsHardSelected();
    m_pNet->init(x - ScoopGrip, y - ScoopGrip, m_bEasy ? EasyStrength : HardStrength);
    for (CFish *f : m_pFish) {
        const int kind = choiceFish();
        f->setImageList(m_pDisplay->GetFishImages(kind));
        setUpHitArea(f, kind);
    }
    initFishSpeed(m_bEasy);
    m_StopWatch.start();
}

int CGameWidget::choiceFish()
{
    return rand() % 2;
}

void CGameWidget::setUpHitArea(CFish *fish, int kind)
{
    if (kind == 0)
        setUpWHFish(fish);
    else if (kind == 1)
        setUpBlackFish(fish);
}

void CGameWidget::setUpWHFish(CFish *fish)
{
    giveHitAreas(fish, FishAreas::GoldFish);
}

void CGameWidget::setUpBlackFish(CFish *fish)
{
    giveHitAreas(fish, FishAreas::BlackFish);
}

void CGameWidget::initFishSpeed(int easy)
{
    for (CFish *f : m_pFish)
        f->initSpeed(easy ? CFish::LEVEL_EASY : CFish::LEVEL_HARD);
}

void CGameWidget::drawFish(QPainter *p, bool inWater)
{
    // Every slot costs the wet paper one point, caught fish included.
    for (CFish *f : m_pFish) {
        f->draw(p);
        if (inWater && m_pNet->minusdamage()) {
            m_nState = STATE_GAME_OVER;
            m_pNet->setinwater(false);
        }
    }
}

void CGameWidget::intoWater()
{
    CHitArea area = m_pNet->GetHitArea();
    for (CFish *f : m_pFish) {
        if (!f->getVisible())
            continue;
        const int hit = f->checkUpperNet(&area);
        if (hit == CHitArea::HIT_INSIDE || hit == CHitArea::HIT_PARTIAL) {
            m_pNet->setdamage(0);
            m_nState = STATE_GAME_OVER;
            return;
        }
    }
}

void CGameWidget::pickUpWater()
{
    CHitArea area = m_pNet->GetHitArea();
    for (CFish *f : m_pFish) {
        if (!f->getVisible())
            continue;
        const int hit = f->checkUpperNet(&area);
        if (hit == CHitArea::HIT_PARTIAL) {
            m_pNet->minusdamage(RimCost);
            if (m_pNet->getdamage() <= 0) {
                m_nState = STATE_GAME_OVER;
                return;
            }
        } else if (hit == CHitArea::HIT_INSIDE) {
            --m_nRestFish;
            f->setVisible(false);
            if (m_nRestFish <= 0)
                clearGame();
        }
    }
}

void CGameWidget::clearGame()
{
    m_StopWatch.stop();
    m_nState = STATE_CLEARED;
    for (CFireWorks *fw : m_pFireWorks)
        fw->reset();
}

void CGameWidget::setNewGame()
{
    for (CFish *f : m_pFish)
        f->setVisible(true);
    m_nRestFish = m_nFishNum;
}

void CGameWidget::setGameOverMsg(QPainter *p)
{
    const QString text = QStringLiteral("You caught ") + QString::number(m_nFishNum - m_nRestFish)
        + QStringLiteral(" fish, Let's try again !!");
    p->setPen(QColor(0, 0, 0));
    m_GameOverText.draw(p, 25, 200, text);
}

void CGameWidget::registHiScoreData(bool hard)
{
    CScoreMng *table = hard ? m_pHardScore : m_pEasyScore;
    for (const DefaultResult &r : DefaultResults)
        table->RegistHiScore(QString::fromLatin1(r.name), r.score);
}

// The confirmed name goes into the level's table and its file. A name the
// file did not take is not shown as kept: the table stays as the file has
// it, and its best-times list says why (CDisplay); standard error says
// where and what the system said. Play goes on either way.
void CGameWidget::storeName()
{
    const int time = m_StopWatch.getClearTime();
    CScoreMng *table = getCurrentScoreMng();
    const QString name = m_pHiScoreReg->GetName();
    if (!table->StoreHiScore(name, time))
        qWarning("vemko2: the best time of %s was not kept: %s", qPrintable(name.trimmed()),
                 qPrintable(table->GetSaveError()));
    setNewGame();
    m_nState = STATE_TITLE;
    m_nWaitCount = BestTimesTicks;
}

CScoreMng *CGameWidget::getCurrentScoreMng()
{
    return m_bEasy ? m_pEasyScore : m_pHardScore;
}
