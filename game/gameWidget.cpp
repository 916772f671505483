#include "game/gameWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QResizeEvent>
#include <QTimer>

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

constexpr int TickMs = 100;
constexpr int TitleTicks = 100;
constexpr int BestTimesTicks = 50;
constexpr qint64 BootLogoMs = 2000;

constexpr int EasyStrength = 5000;
constexpr int HardStrength = 3700;
constexpr int RimCost = 900;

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
    {
        QPainter p(m_pBuffer);
        composeFrame(&p);
    }
    update();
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
        setNewGame();
        m_nState = STATE_TITLE;
        break;
    case STATE_CLEARED:
        if (getCurrentScoreMng()->IsRankIn(m_StopWatch.getClearTime())) {
            m_nState = STATE_NAME_ENTRY;
        } else {
            setNewGame();
            m_nState = STATE_TITLE;
        }
        break;
    case STATE_NAME_ENTRY:
        if (m_pHiScoreReg->OnTap(x, y))
            storeName();
        break;
    case STATE_HARD_BEST:
    case STATE_EASY_BEST:
        m_nState = STATE_TITLE;
        m_nWaitCount = TitleTicks;
        break;
    default:
        break;
    }
}

void CGameWidget::mouseReleaseEvent(QMouseEvent *e)
{
    QPoint pos;
    if (!toFrame(e, &pos))
        return; // the border round the frame is not the game
    switch (m_nState) {
    case STATE_START_PRESSED:
        // The stylus leaves the start button: play begins, nothing is dipped.
        m_nState = STATE_PLAYING;
        break;
    case STATE_PLAYING:
        if (m_pNet->isInWater()) {
            m_pNet->setinwater(false);
            SoundPlayer::play(Resource::findSound(QStringLiteral("vemko2/") + QStringLiteral("poo")));
            pickUpWater();
        } else {
            m_pNet->setinwater(true);
            intoWater();
        }
        break;
    default:
        break;
    }
}

void CGameWidget::mouseMoveEvent(QMouseEvent *e)
{
    // Over the border too: the scoop follows the pointer off the frame's
    // edge as it would off the handheld's screen.
    QPoint pos;
    toFrame(e, &pos);
    if (e->buttons() == Qt::NoButton && !followsPointer(e))
        return; // a pen hovering over the screen
    m_pNet->setPos(pos.x() - ScoopGrip, pos.y() - ScoopGrip);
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
    // Laid out again only when the count changes; drawStaticText takes the
    // top left of the line, drawText the left end of its baseline.
    if (m_GameOverText.text() != text) {
        m_GameOverText.setTextFormat(Qt::PlainText);
        m_GameOverText.setText(text);
    }
    p->setPen(QColor(0, 0, 0));
    p->drawStaticText(QPointF(25, 200 - p->fontMetrics().ascent()), m_GameOverText);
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
