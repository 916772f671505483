// A round in the game widget: the start, the scoop, dipping and lifting,
// wear, catching, losing and winning, and what each screen's frame shows.
#include <QPainter>

#include <cstdlib>

#include "display/Display.h"
#include "display/fireworks.h"
#include "display/levelSelector.h"
#include "game/Pond.h"
#include "objects/HitArea.h"
#include "objects/fish.h"
#include "objects/net.h"
#include "score/ScoreMng.h"
#include "tests/support/TestGameWidget.h"
#include "tests/support/stylus.h"
#include "testsupport.h"

namespace {

using S = CGameWidget;

using stylus::drag;
using stylus::press;
using stylus::release;

// A goldfish heading right: its one rectangle is (17, 6, 11, 8) from its
// corner. With the scoop at (100, 100) the catching rectangle spans
// 100..137 x 100..138.
constexpr int ScoopX = 100, ScoopY = 100;
constexpr double InsideX = 90, InsideY = 100;  // 107..118 x 106..114
constexpr double RimX = 115, RimY = 100;       // 132..143: across the right edge
constexpr double AwayX = 200, AwayY = 250;     // nowhere near

class Round
{
public:
    explicit Round(bool hard = false)
    {
        w.resize(240, 320);
        w.setState(S::STATE_TITLE);
        if (hard)
            press(w, 130, 210);
        press(w, 100, 249);
        release(w, 100, 249);
        for (int i = 0; i < 15; ++i)
            w.putGoldfish(i, AwayX, AwayY);
        drag(w, ScoopX + ScoopGrip, ScoopY + ScoopGrip);
    }
    // A tap: the press does nothing in play, the release dips or lifts.
    void tap() { press(w, 5, 5); release(w, 5, 5); }
    // Dips over nothing, then lifts with every fish wholly over the scoop.
    void catchAll()
    {
        tap();
        for (int i = 0; i < 15; ++i)
            w.putGoldfish(i, InsideX, InsideY);
        tap();
    }

    ScopedWorkDir wd;
    CTestGameWidget w;
};

} // namespace

class TestRound : public QObject
{
    Q_OBJECT

private slots:
    void startButtonEdges_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("starts");
        QTest::newRow("top-left corner") << 80 << 240 << true;
        QTest::newRow("far corner") << 162 << 258 << true;
        QTest::newRow("right of it") << 163 << 250 << false;
        QTest::newRow("below it") << 100 << 259 << false;
        QTest::newRow("left of it") << 79 << 250 << false;
    }
    void startButtonEdges()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(bool, starts);
        ScopedWorkDir wd;
        CTestGameWidget w;
        w.setState(S::STATE_TITLE);
        for (int i = 0; i < 30; ++i)
            w.timerTick();
        press(w, x, y);
        QCOMPARE(w.state(), starts ? S::STATE_START_PRESSED : S::STATE_TITLE);
        QCOMPARE(w.waitCount(), 100); // any touch restarts the countdown
        release(w, x, y);
        QCOMPARE(w.state(), starts ? S::STATE_PLAYING : S::STATE_TITLE);
        QVERIFY(!w.net()->isInWater()); // the first release only begins play
    }

    void levelTapDoesNotStart()
    {
        ScopedWorkDir wd;
        CTestGameWidget w;
        w.setState(S::STATE_TITLE);
        press(w, 150, 220);
        QCOMPARE(w.state(), S::STATE_TITLE);
        QVERIFY(w.levelSelector().IsHardSelected());
        QVERIFY(w.isEasy()); // the level in force changes only at a start
    }

    void setUpPerLevel_data()
    {
        QTest::addColumn<bool>("hard");
        QTest::addColumn<int>("strength");
        QTest::addColumn<int>("maxSpeed");
        QTest::newRow("easy") << false << 5000 << 4;
        QTest::newRow("hard") << true << 3700 << 7;
    }
    void setUpPerLevel()
    {
        QFETCH(bool, hard);
        QFETCH(int, strength);
        QFETCH(int, maxSpeed);
        ScopedWorkDir wd;
        CTestGameWidget w;
        w.setState(S::STATE_TITLE);
        if (hard)
            press(w, 130, 210);
        int top = 0;
        for (int round = 0; round < 20; ++round) {
            w.setState(S::STATE_TITLE);
            press(w, 150, 255);
            QCOMPARE(w.isEasy(), !hard);
            QCOMPARE(w.net()->getdamage(), strength);
            QCOMPARE(w.net()->getMaxDamage(), strength);
            QCOMPARE(w.net()->getPosX(), 126);
            QCOMPARE(w.net()->getPosY(), 231);
            QVERIFY(!w.net()->isInWater());
            QCOMPARE(w.getCurrentScoreMng(), hard ? w.hardScore() : w.easyScore());
            for (int i = 0; i < 15; ++i) {
                const double v = w.fish(i)->getSpeed();
                QVERIFY(v >= 1 && v <= maxSpeed && v == int(v));
                top = qMax(top, int(v));
            }
            release(w, 150, 255);
        }
        QCOMPARE(top, maxSpeed); // 300 draws reach the top of the range
    }

    void scoopFollowsDragsOnly()
    {
        Round r;
        QCOMPARE(r.w.net()->getPosX(), ScoopX);
        press(r.w, 50, 60);
        release(r.w, 70, 80);
        QCOMPARE(r.w.net()->getPosX(), ScoopX);
        QCOMPARE(r.w.net()->getPosY(), ScoopY);
        drag(r.w, 50, 60);
        QCOMPARE(r.w.net()->getPosX(), 26);
        QCOMPARE(r.w.net()->getPosY(), 36);
        const CHitArea a = r.w.net()->GetHitArea();
        QCOMPARE(a.GetPosX(), 26);
        QCOMPARE(a.GetPosY(), 36);
        // Drags move it on every screen, even where it is not drawn.
        r.w.setState(S::STATE_HARD_BEST);
        drag(r.w, 150, 160);
        QCOMPARE(r.w.net()->getPosX(), 126);
    }

    void wetPaperTearsOnTime_data()
    {
        QTest::addColumn<bool>("hard");
        QTest::addColumn<int>("tearFrame");
        QTest::newRow("easy") << false << 334;
        QTest::newRow("hard") << true << 247;
    }
    void wetPaperTearsOnTime()
    {
        QFETCH(bool, hard);
        QFETCH(int, tearFrame);
        Round r(hard);
        for (int i = 0; i < 15; ++i)
            r.w.fish(i)->setVisible(false); // nothing to dip onto or catch
        r.tap();
        QVERIFY(r.w.net()->isInWater());
        for (int n = 1; n < tearFrame; ++n) {
            r.w.advanceFrame();
            QCOMPARE(r.w.state(), S::STATE_PLAYING);
        }
        QVERIFY(r.w.net()->getdamage() > 0 && r.w.net()->getdamage() <= 15);
        r.w.advanceFrame();
        QCOMPARE(r.w.state(), S::STATE_GAME_OVER);
        QCOMPARE(r.w.net()->getdamage(), 0);
        QVERIFY(!r.w.net()->isInWater());
        // A release after the tear does nothing.
        release(r.w, 5, 5);
        QCOMPARE(r.w.state(), S::STATE_GAME_OVER);
        QVERIFY(!r.w.net()->isInWater());
    }

    void dipOntoFish_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<bool>("tears");
        QTest::newRow("wholly inside") << InsideX << InsideY << true;
        QTest::newRow("across the rim") << RimX << RimY << true;
        QTest::newRow("clear of it") << AwayX << AwayY << false;
    }
    void dipOntoFish()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(bool, tears);
        Round r;
        r.w.putGoldfish(7, x, y);
        r.tap();
        QCOMPARE(r.w.state(), tears ? S::STATE_GAME_OVER : S::STATE_PLAYING);
        QCOMPARE(r.w.net()->getdamage(), tears ? 0 : 5000);
        QCOMPARE(r.w.net()->isInWater(), !tears);
        QCOMPARE(r.w.restFish(), 15);
    }

    void dippingIgnoresCaughtFish()
    {
        Round r;
        r.w.putGoldfish(3, InsideX, InsideY);
        r.w.fish(3)->setVisible(false);
        r.tap();
        QCOMPARE(r.w.state(), S::STATE_PLAYING);
    }

    void liftCatchesFishInsideAndPaysForTheRim()
    {
        Round r;
        r.tap(); // dip over nothing
        r.w.putGoldfish(2, InsideX, InsideY);
        r.w.putGoldfish(9, InsideX + 5, InsideY + 10);
        r.w.putGoldfish(11, RimX, RimY);
        r.tap(); // lift
        QVERIFY(!r.w.net()->isInWater());
        QCOMPARE(r.w.state(), S::STATE_PLAYING);
        QCOMPARE(r.w.restFish(), 13);
        QVERIFY(!r.w.fish(2)->getVisible());
        QVERIFY(!r.w.fish(9)->getVisible());
        QVERIFY(r.w.fish(11)->getVisible());
        QCOMPARE(r.w.net()->getdamage(), 5000 - 900);
    }

    void wearAndRimShareOneStrength()
    {
        Round r;
        r.tap();
        for (int n = 0; n < 33; ++n)
            r.w.advanceFrame(); // 495 of 5000
        QCOMPARE(r.w.net()->getdamage(), 4505);
        for (int i = 0; i < 15; ++i)
            r.w.putGoldfish(i, i < 6 ? RimX : AwayX, i < 6 ? RimY : AwayY);
        r.tap();
        QCOMPARE(r.w.state(), S::STATE_GAME_OVER); // the sixth tears it
        QCOMPARE(r.w.net()->getdamage(), 0);
    }

    void tearMidLiftKeepsEarlierCatches()
    {
        Round r;
        r.tap();
        r.w.net()->setdamage(900);
        r.w.putGoldfish(0, InsideX, InsideY);
        r.w.putGoldfish(1, RimX, RimY);      // tears the paper
        r.w.putGoldfish(2, InsideX, InsideY); // never looked at
        r.w.putGoldfish(3, RimX, RimY);
        r.tap();
        QCOMPARE(r.w.state(), S::STATE_GAME_OVER);
        QVERIFY(!r.w.fish(0)->getVisible());
        QVERIFY(r.w.fish(2)->getVisible());
        QCOMPARE(r.w.restFish(), 14);
        QCOMPARE(r.w.net()->getdamage(), 0);
    }

    void fifteenthCatchWins()
    {
        Round r;
        r.catchAll();
        QCOMPARE(r.w.state(), S::STATE_CLEARED);
        QCOMPARE(r.w.restFish(), 0);
        QVERIFY(r.w.stopWatch().getClearTime() >= 0);
    }

    void gameOverTouchStartsOver()
    {
        Round r;
        r.tap();
        r.w.putGoldfish(4, InsideX, InsideY);
        r.w.putGoldfish(5, RimX, RimY);
        r.w.net()->setdamage(100);
        r.tap(); // catch one, tear on the next
        QCOMPARE(r.w.state(), S::STATE_GAME_OVER);
        QCOMPARE(r.w.restFish(), 14);
        const int wait = r.w.waitCount();
        press(r.w, 10, 10);
        QCOMPARE(r.w.state(), S::STATE_TITLE);
        QCOMPARE(r.w.restFish(), 15);
        QVERIFY(r.w.fish(4)->getVisible());
        QCOMPARE(r.w.waitCount(), wait);
    }

    void gameOverLine_data()
    {
        QTest::addColumn<int>("caught");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << "You caught 0 fish, Let's try again !!";
        QTest::newRow("seven") << 7 << "You caught 7 fish, Let's try again !!";
    }
    void gameOverLine()
    {
        QFETCH(int, caught);
        QFETCH(QString, text);
        Round r;
        r.tap();
        for (int i = 0; i < caught; ++i)
            r.w.putGoldfish(i, InsideX, InsideY);
        r.tap();
        QCOMPARE(r.w.restFish(), 15 - caught);
        QImage got(240, 320, QImage::Format_ARGB32_Premultiplied);
        got.fill(Qt::white);
        QPainter p(&got);
        r.w.setGameOverMsg(&p);
        p.end();
        QImage want(240, 320, QImage::Format_ARGB32_Premultiplied);
        want.fill(Qt::white);
        QPainter q(&want);
        q.setPen(Qt::black);
        q.drawText(25, 200, text);
        q.end();
        QCOMPARE(got, want);
    }

    // Which layers each screen shows, and in which order: a goldfish lies
    // across the scoop, and at a pixel where both pictures are opaque and
    // differ the frame must show the one on top. The gauge shows whether
    // the status row is drawn.
    void frameLayers_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("inWater");
        QTest::addColumn<QString>("onTop"); // "fish", "scoop" or "pond"
        QTest::addColumn<bool>("status");
        QTest::newRow("title") << int(S::STATE_TITLE) << false << "fish" << true;
        QTest::newRow("start held") << int(S::STATE_START_PRESSED) << false << "pond" << false;
        QTest::newRow("play, dry") << int(S::STATE_PLAYING) << false << "scoop" << true;
        QTest::newRow("play, wet") << int(S::STATE_PLAYING) << true << "fish" << true;
        QTest::newRow("game over") << int(S::STATE_GAME_OVER) << false << "scoop" << true;
        QTest::newRow("hard best") << int(S::STATE_HARD_BEST) << false << "fish" << false;
        QTest::newRow("easy best") << int(S::STATE_EASY_BEST) << false << "fish" << false;
    }
    void frameLayers()
    {
        QFETCH(int, state);
        QFETCH(bool, inWater);
        QFETCH(QString, onTop);
        QFETCH(bool, status);
        Round r;
        // In the free corner left of the level buttons.
        constexpr int Sx = 8, Sy = 205;
        drag(r.w, Sx + ScoopGrip, Sy + ScoopGrip);
        // Over the handle: whatever the fish's heading after the frame's
        // step, both pictures are opaque in places there.
        constexpr int Fx = Sx + 18, Fy = Sy + 17;
        r.w.putGoldfish(0, Fx, Fy);
        r.w.fish(0)->setSpeed(0); // the frame's fish step may turn it, not move it
        r.w.net()->setinwater(inWater);
        r.w.setState(static_cast<S::GAME_STATE>(state));
        // The turn is drawn from the generator, and the heading decides
        // where the probe falls: on the best-times screens the names of the
        // list lie over part of the fish. So the turn is the same every run.
        std::srand(1);
        const QImage got = r.w.advanceFrame();

        const CFish *f0 = r.w.fish(0);
        const QPoint fishAt(f0->getPosX(), f0->getPosY());
        QCOMPARE(fishAt, QPoint(Fx, Fy));
        const QImage fish = f0->getImageList()[CFish::imageIndexOf(f0->getWay())].toImage();
        const QImage scoop = r.w.display()->GetNetImages()[inWater ? 1 : 0].toImage();
        QPoint probe(-1, -1);
        for (int y = 0; y < fish.height() && probe.x() < 0; ++y)
            for (int x = 0; x < fish.width() && probe.x() < 0; ++x) {
                const QPoint s = fishAt + QPoint(x, y) - QPoint(Sx, Sy);
                if (!scoop.rect().contains(s))
                    continue;
                const QRgb f = fish.pixel(x, y), n = scoop.pixel(s);
                if (qAlpha(f) == 255 && qAlpha(n) == 255 && (f & 0xFFFFFFu) != (n & 0xFFFFFFu))
                    probe = fishAt + QPoint(x, y);
            }
        QVERIFY(probe.x() >= 0);

        const QRgb want = onTop == "fish"  ? fish.pixel(probe - fishAt)
                        : onTop == "scoop" ? scoop.pixel(probe - QPoint(Sx, Sy))
                                           : qRgb(160, 192, 255);
        QCOMPARE(rgbAt(got, probe.x(), probe.y()), want & 0xFFFFFFu);
        if (onTop == "pond")
            QCOMPARE(countNot(got, got.rect(), qRgb(160, 192, 255)), 0);
        // The gauge's top stripe, nearly full, or none of its colour.
        const QRect stripe(50, 10, 149, 1);
        const int lit = stripe.width() - countNot(got, stripe, qRgb(247, 189, 251));
        QCOMPARE(lit, status ? stripe.width() : 0);
        if (inWater)
            QCOMPARE(r.w.net()->getdamage(), 5000 - 15);
    }

    void clearScreenFrame()
    {
        Round r;
        r.tap();
        r.w.net()->setdamage(1234); // the gauge shows the scoop as it was left
        r.tap();
        r.w.net()->setinwater(true);
        for (int i = 0; i < 15; ++i)
            r.w.putGoldfish(i, InsideX, InsideY);
        r.tap();
        QCOMPARE(r.w.state(), S::STATE_CLEARED);
        for (int k = 0; k < 3; ++k)
            QCOMPARE(r.w.fireWorks(k)->state(), int(CFireWorks::FIRE_IDLE));

        // On its first frame a launched rocket is still below the field, so
        // the frame is exactly: night, clear time, gauge, fifteen lit marks.
        const QImage got = r.w.advanceFrame();
        QImage want(240, 320, QImage::Format_ARGB32_Premultiplied);
        want.fill(Qt::black);
        QPainter p(&want);
        int h = -1, m = -1, sec = -1;
        r.w.stopWatch().getClearTime(&h, &m, &sec);
        r.w.display()->drawClearTime(&p, h, m, sec);
        r.w.net()->drawDamageBar(&p, 50, 10, 150, 1);
        r.w.display()->drawFishList(&p, 15, 15);
        p.end();
        QCOMPARE(got, want);
    }

    void clearScreenTicksComposeOnlyWhatChanges()
    {
        // A tick on the clear screen composes and shows only where the
        // fireworks were and are: frame for frame the same pixels as a
        // whole frame of a twin game fed the same draws, and a pixel far
        // from every firework is never written again.
        Round a, b;
        for (Round *r : {&a, &b}) {
            r->catchAll();
            QCOMPARE(r->w.state(), S::STATE_CLEARED);
            r->w.stopWatch().setInstants(1000, 4725);
            r->w.reseed(11); // the same fish, which go on swimming unseen
        }
        const QPoint untouched(1, 1);
        bool burst = false;
        for (int k = 0; k < 300; ++k) {
            srand(100 + k);
            a.w.timerTick();
            srand(100 + k);
            const QImage whole = b.w.advanceFrame().convertToFormat(QImage::Format_RGB32);
            QImage shown = a.w.frameBuffer()->convertToFormat(QImage::Format_RGB32);
            if (k == 0)
                const_cast<QImage *>(a.w.frameBuffer())->setPixel(untouched, qRgb(255, 0, 0));
            else
                QCOMPARE(shown.pixel(untouched), qRgb(255, 0, 0));
            shown.setPixel(untouched, whole.pixel(untouched));
            QVERIFY2(shown == whole, qPrintable(QStringLiteral("frame %1").arg(k)));
            for (int i = 0; i < S::FireWorksCount; ++i)
                burst = burst || a.w.fireWorks(i)->state() == CFireWorks::FIRE_FLOWER;
        }
        QVERIFY(burst);
    }

    void fireworksRunOnlyOnTheClearScreenAndStartIdle()
    {
        Round r;
        r.catchAll();
        QCOMPARE(r.w.state(), S::STATE_CLEARED);
        srand(7);
        bool moving = false;
        for (int n = 0; n < 400 && !moving; ++n) {
            r.w.advanceFrame();
            moving = r.w.fireWorks(0)->state() != CFireWorks::FIRE_IDLE
                && r.w.fireWorks(1)->state() != CFireWorks::FIRE_IDLE;
        }
        QVERIFY(moving);

        // Elsewhere they stand still.
        r.w.setNewGame();
        r.w.setState(S::STATE_TITLE);
        int state[3], y[3];
        for (int k = 0; k < 3; ++k) {
            state[k] = r.w.fireWorks(k)->state();
            y[k] = r.w.fireWorks(k)->fireY();
        }
        for (int n = 0; n < 20; ++n)
            r.w.advanceFrame();
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(r.w.fireWorks(k)->state(), state[k]);
            QCOMPARE(r.w.fireWorks(k)->fireY(), y[k]);
        }
        // The next won round starts with three waiting fireworks.
        r.w.clearGame();
        for (int k = 0; k < 3; ++k)
            QCOMPARE(r.w.fireWorks(k)->state(), int(CFireWorks::FIRE_IDLE));
    }

    void fishSwimAtTheEasyPaceBeforeAnyRound()
    {
        ScopedWorkDir wd;
        CTestGameWidget w;
        w.setState(S::STATE_TITLE);
        srand(42);
        int changed = 0;
        for (int n = 0; n < 300; ++n)
            w.advanceFrame();
        // Edge bounces give easy speeds (1 to 4); 6 is the speed of a new fish.
        for (int i = 0; i < 15; ++i) {
            const double v = w.fish(i)->getSpeed();
            QVERIFY2((v >= 1 && v <= 4) || v == 6, qPrintable(QString::number(v)));
            changed += v != 6;
        }
        QVERIFY(changed > 0);
    }
};

VEMKO_TEST_MAIN(TestRound)
#include "tst_round.moc"
