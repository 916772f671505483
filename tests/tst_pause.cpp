// A paused round stands still under its cover, its paused seconds stay out
// of the clear time, and a game that is paused or not on the screen sleeps.
#include <QKeyEvent>
#include <QTextStream>
#include <QTimer>

#include <cstdlib>

#include "objects/fish.h"
#include "objects/net.h"
#include "platform/SoundPlayer.h"
#include "platform/SoundSink.h"
#include "score/ScoreMng.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/TestGameWidget.h"
#include "tests/support/stylus.h"
#include "testsupport.h"

namespace {

using S = CGameWidget;

bool press(QWidget &w, int key, const QString &text = QString())
{
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&w, &e);
    return e.isAccepted();
}

// Everything of a round that may move, as text.
QString roundState(CTestGameWidget &w)
{
    QString s;
    QTextStream out(&s);
    out << w.state() << ' ' << w.restFish() << ' ' << w.net()->getdamage() << ' '
        << w.net()->isInWater() << ' ' << w.net()->getPosX() << ',' << w.net()->getPosY() << '\n';
    for (int i = 0; i < S::FishCount; ++i) {
        CFish *f = w.fish(i);
        out << f->getPosX() << ',' << f->getPosY() << ',' << f->getVisible() << ' ';
    }
    return s;
}


// A round started at the clock's `now`, the scoop dipped where no fish is,
// the fish swimming (easy) away from it.
struct Round
{
    explicit Round(qint64 start) : now(start)
    {
        w.reseed(11);
        w.stopWatch().setClock([this] { return now; });
        w.setState(S::STATE_TITLE);
        stylus::tap(w, 100, 249);
        for (int i = 0; i < S::FishCount; ++i)
            w.putGoldfish(i, 150 + (i % 3) * 20, 200 + (i / 3) * 10);
        w.initFishSpeed(true);
        stylus::drag(w, 40, 60);
        stylus::tap(w, 40, 60); // dip
    }

    // All the fish still in the pond wholly over the scoop, and a lift.
    void catchAll()
    {
        for (int i = 0; i < S::FishCount; ++i)
            if (w.fish(i)->getVisible())
                w.putGoldfish(i, 10, 45);
        stylus::tap(w, 40, 60);
    }

    ScopedWorkDir wd;
    CTestGameWidget w;
    qint64 now;
};

int interval(const CGameWidget &w)
{
    return CTestGameWidget::frameTimer(w)->interval();
}

} // namespace

class TestPause : public QObject
{
    Q_OBJECT

private slots:
    // Over 100 ticks of a pause no fish swims, the paper does not soak, no
    // random number is drawn, no sound starts and the frame stays the
    // cover; the clock that runs meanwhile stays out of the clear time.
    void pausedRoundStandsStill()
    {
        RecordingSink sounds;
        Round r(5000);
        QVERIFY(r.w.net()->isInWater());
        for (int i = 0; i < 3; ++i)
            r.w.timerTick();
        const int damage = r.w.net()->getdamage();
        QVERIFY(damage < 5000);

        r.now = 5012;
        QVERIFY(press(r.w, Qt::Key_P, QStringLiteral("p")));
        QVERIFY(r.w.isPaused());
        QVERIFY(r.w.isAsleep());
        QCOMPARE(interval(r.w), S::SleepMs);
        const QString before = roundState(r.w);
        const QImage cover = *r.w.frameBuffer();

        std::srand(77);
        for (int i = 0; i < 100; ++i) {
            r.now += 1;
            r.w.timerTick();
            // Nothing the pointer does moves or dips the covered scoop.
            stylus::drag(r.w, 100 + i, 100);
            press(r.w, Qt::Key_Left);
            stylus::release(r.w, 100, 100);
        }
        QCOMPARE(roundState(r.w), before);
        QCOMPARE(r.w.net()->getdamage(), damage);
        QCOMPARE(*r.w.frameBuffer(), cover);
        const int next = std::rand();
        std::srand(77);
        QCOMPARE(next, std::rand());
        QVERIFY(sounds.played.isEmpty());

        // P again goes on, from where the round stood.
        QVERIFY(press(r.w, Qt::Key_P, QStringLiteral("p")));
        QVERIFY(!r.w.isPaused());
        QCOMPARE(interval(r.w), S::TickMs);
        r.w.timerTick();
        QVERIFY(roundState(r.w) != before);
        QVERIFY(r.w.net()->getdamage() < damage);

        // 5000 to 5130 less the 100 s paused (5012 to 5112).
        r.now = 5130;
        r.catchAll();
        QCOMPARE(r.w.state(), S::STATE_CLEARED);
        QCOMPARE(r.w.stopWatch().getClearTime(), 30);
        QCOMPARE(sounds.played.size(), 1); // the lift
    }

    // The cover: a black frame and the word, every letter of it drawn.
    void coverIsPlain()
    {
        Round r(0);
        QVERIFY(press(r.w, Qt::Key_Pause));
        const QImage cover = *r.w.frameBuffer();
        QCOMPARE(cover.size(), QSize(240, 320));
        const QRect word(72, 152, 96, 16);
        int outside = 0;
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 240; ++x)
                if (!word.contains(x, y) && rgbAt(cover, x, y) != 0)
                    ++outside;
        QCOMPARE(outside, 0);
        for (int cell = 0; cell < 6; ++cell)
            QVERIFY2(countNot(cover, QRect(72 + 16 * cell, 152, 16, 16), 0) > 20,
                     qPrintable(QString::number(cell)));
    }

    // Several pauses: only the seconds in play count.
    void clearTimeLeavesEveryPauseOut()
    {
        Round r(100);
        const qint64 pauses[][2] = {{110, 170}, {171, 171}, {200, 3800}};
        for (const auto &p : pauses) {
            r.now = p[0];
            press(r.w, Qt::Key_P, QStringLiteral("p"));
            r.w.timerTick();
            r.now = p[1];
            stylus::tap(r.w, 120, 120); // a click goes on
            QVERIFY(!r.w.isPaused());
            r.w.timerTick();
        }
        r.now = 3815;
        r.catchAll();
        QCOMPARE(r.w.state(), S::STATE_CLEARED);
        // 3715 s in all, 60 + 0 + 3600 of them paused.
        QCOMPARE(r.w.stopWatch().getClearTime(), 55);
        stylus::tap(r.w, 120, 160);
        QCOMPARE(r.w.state(), S::STATE_NAME_ENTRY);
        press(r.w, Qt::Key_Return, QStringLiteral("\r"));
        QCOMPARE(r.w.easyScore()->GetHiScore(1), 55);
    }

    // What goes on with a paused round, and what the input that goes on
    // does besides: nothing, no dip.
    void resumeWays_data()
    {
        QTest::addColumn<int>("key"); // 0: a click
        QTest::newRow("P") << int(Qt::Key_P);
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("click") << 0;
    }
    void resumeWays()
    {
        QFETCH(int, key);
        Round r(0);
        stylus::tap(r.w, 40, 60); // lifted: dry
        press(r.w, Qt::Key_P, QStringLiteral("p"));
        QVERIFY(r.w.isPaused());
        // Keys the pause does not use change nothing.
        for (int other : {int(Qt::Key_M), int(Qt::Key_Up), int(Qt::Key_Escape)})
            press(r.w, other);
        SoundPlayer::setMuted(false);
        QVERIFY(r.w.isPaused());
        if (key)
            QVERIFY(press(r.w, key));
        else
            stylus::press(r.w, 40, 60);
        QVERIFY(!r.w.isPaused());
        if (!key)
            stylus::release(r.w, 40, 60);
        QVERIFY(!r.w.net()->isInWater());
        QCOMPARE(r.w.state(), S::STATE_PLAYING);
        // The next tap dips.
        stylus::tap(r.w, 40, 60);
        QVERIFY(r.w.net()->isInWater());
    }

    // Focus loss pauses a round and the round stays paused when the focus
    // comes back; on any other screen the game goes on.
    void focusLossPausesOnlyARound_data()
    {
        QTest::addColumn<bool>("playing");
        QTest::newRow("in play") << true;
        QTest::newRow("title") << false;
    }
    void focusLossPausesOnlyARound()
    {
        QFETCH(bool, playing);
        Round r(0);
        press(r.w, Qt::Key_Right); // held when the focus goes
        if (!playing)
            r.w.setState(S::STATE_TITLE);
        r.w.show();
        r.w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&r.w));
        QVERIFY(!r.w.isPaused());
        const int countdown = r.w.waitCount();

        QWidget other;
        other.resize(50, 50);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QCOMPARE(r.w.isPaused(), playing);
        QCOMPARE(r.w.isAsleep(), playing);
        r.w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&r.w));
        QCOMPARE(r.w.isPaused(), playing);
        if (!playing) {
            r.w.timerTick();
            QCOMPARE(r.w.waitCount(), countdown - 1);
            r.w.setState(S::STATE_PLAYING);
        } else {
            press(r.w, Qt::Key_P, QStringLiteral("p"));
        }
        // Its release went to the other window: the key is not held now.
        const int x = r.w.net()->getPosX();
        r.w.timerTick();
        QCOMPARE(r.w.net()->getPosX(), x);
    }

    // Hidden or minimised, on any screen, the game sleeps: the timer comes
    // once a second and its ticks move nothing, the title's countdown
    // included. A round in play pauses and stays paused when shown again.
    void hiddenGameSleeps_data()
    {
        QTest::addColumn<bool>("playing");
        QTest::addColumn<bool>("minimise");
        QTest::newRow("title, hidden") << false << false;
        QTest::newRow("title, minimised") << false << true;
        QTest::newRow("play, hidden") << true << false;
        QTest::newRow("play, minimised") << true << true;
    }
    void hiddenGameSleeps()
    {
        QFETCH(bool, playing);
        QFETCH(bool, minimise);
        Round r(0);
        if (!playing)
            r.w.setState(S::STATE_TITLE);
        r.w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&r.w));
        QCOMPARE(interval(r.w), S::TickMs);
        QVERIFY(!r.w.isAsleep());

        if (minimise)
            r.w.showMinimized();
        else
            r.w.hide();
        QTRY_VERIFY(r.w.isAsleep());
        QCOMPARE(interval(r.w), S::SleepMs);
        QCOMPARE(CTestGameWidget::frameTimer(r.w)->timerType(), Qt::VeryCoarseTimer);
        QCOMPARE(r.w.isPaused(), playing);
        const QString before = roundState(r.w) + QString::number(r.w.waitCount());
        const QImage frame = *r.w.frameBuffer();
        for (int i = 0; i < 30; ++i)
            r.w.timerTick();
        QCOMPARE(roundState(r.w) + QString::number(r.w.waitCount()), before);
        QCOMPARE(*r.w.frameBuffer(), frame);

        r.w.showNormal();
        QVERIFY(QTest::qWaitForWindowExposed(&r.w));
        QTRY_COMPARE(interval(r.w), playing ? S::SleepMs : S::TickMs);
        QCOMPARE(r.w.isPaused(), playing);
        QCOMPARE(CTestGameWidget::frameTimer(r.w)->isActive(), false); // the test ticks
        r.w.timerTick();
        QCOMPARE(roundState(r.w) + QString::number(r.w.waitCount()) == before, playing);
    }
};

VEMKO_TEST_MAIN(TestPause)
#include "tst_pause.moc"
