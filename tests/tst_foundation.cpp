// The window, the attract cycle, the boot screen and the frame buffer.
#include <QFontMetrics>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QTextStream>

#include <cstdlib>

#include "app/vemkoMainWin.h"
#include "display/Display.h"
#include "display/fireworks.h"
#include "objects/fish.h"
#include "objects/net.h"
#include "score/HiScoreReg.h"
#include "tests/support/TestGameWidget.h"
#include "testsupport.h"

namespace {

// Everything a frame may move, as text, so that two moments compare.
QString snapshot(CTestGameWidget &w)
{
    // Values are written unlabelled in a fixed order, so a snapshot is only good for comparing
    // with another one as a whole string. Something a frame moves that isn't written here can
    // change without a comparison noticing.
    QString s;
    QTextStream out(&s);
    out << w.state() << ' ' << w.waitCount() << ' ' << w.restFish() << '\n';
    for (int i = 0; i < CGameWidget::FishCount; ++i) {
        CFish *f = w.fish(i);
        out << f->getPosX() << ',' << f->getPosY() << ',' << f->getVisible() << ' ';
    }
    out << '\n' << w.net()->getdamage() << ' ' << w.net()->isInWater() << '\n';
    for (int i = 0; i < CGameWidget::FireWorksCount; ++i) {
        CFireWorks *fw = w.fireWorks(i);
        out << fw->state() << ',' << fw->fireX() << ',' << fw->fireY() << ',' << fw->flowerCount();
        // Each firework adds one countdown for each of its four rings, so a burst that only ages,
        // without changing state or place, still alters the text.
        for (int r = 0; r < 4; ++r)
            out << ',' << fw->ringCountdown(r);
        out << ' ';
    }
    out << '\n' << w.stopWatch().getClearTime() << ' ' << w.hiScoreReg()->blinkCount() << ' '
        << w.hiScoreReg()->cursorOn();
    return s;
}

} // namespace

// Drives the real window and game widget: ticks are given by calling timerTick() directly, input
// comes through QTest events, and results are read from the widget's state and its composed 240 x
// 320 frame. Tests that build a window or widget first enter a ScopedWorkDir. Saved settings are
// shared by the whole run through m_config, so a test that stores a window size must remove it
// again.
class TestFoundation : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this once, before the first test function.
    void initTestCase()
    {
        // The player's settings go to a folder of the test's, not home.
        QVERIFY(m_config.isValid());
        // setPath only affects QSettings objects created afterwards, so this has to run before a
        // window or a test opens the settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
    }

    void windowOpensResizableAtItsSize()
    {
        ScopedWorkDir wd;
        // With no stored size, the first window below has to open at its default size.
        QSettings().remove(QStringLiteral("window/size"));
        auto *app = static_cast<QPEApplication *>(qApp);
        // Declared outside the block because it is compared with the stored setting after the
        // window is gone.
        QSize chosen;
        {
            // The block ends this window's life before the next one is built, so the second can
            // only learn the size from the settings.
            CVemkoMainWin win(nullptr, nullptr, Qt::WindowFlags());
            app->setMainWidget(&win);
            QPEApplication::setInputMethodHint(&win, QPEApplication::AlwaysOff);
            win.show();
            QVERIFY(QTest::qWaitForWindowExposed(&win));
            QCOMPARE(win.windowTitle(), QStringLiteral("Vemko2"));
            QCOMPARE(win.size(), CVemkoMainWin::defaultSize(win.screen()));
            QCOMPARE(win.minimumSize(), QSize(240, 320));
            QVERIFY(win.maximumSize().width() > 4000 && win.maximumSize().height() > 4000);
            QCOMPARE(win.centralWidget(), static_cast<QWidget *>(win.gameWidget()));
            QVERIFY(!win.testAttribute(Qt::WA_InputMethodEnabled));

            // Any size is taken as it is given, the game widget filling it.
            win.resize(517, 733);
            // A window system may apply a resize later than the call, so this waits for the size
            // instead of reading it once.
            QTRY_COMPARE(win.size(), QSize(517, 733));
            QCOMPARE(win.gameWidget()->size(), QSize(517, 733));
            chosen = win.size();

            // F11 goes fullscreen and back; Escape leaves fullscreen only.
            QTest::keyClick(&win, Qt::Key_F11);
            QTRY_VERIFY(win.isFullScreen());
            QTest::keyClick(&win, Qt::Key_Escape);
            QTRY_VERIFY(!win.isFullScreen());
            // A second Escape, now in a normal window, must not switch to fullscreen: Escape only
            // leaves it, while F11 toggles.
            QTest::keyClick(&win, Qt::Key_Escape);
            QVERIFY(!win.isFullScreen());
            QTest::keyClick(&win, Qt::Key_F11);
            QTRY_VERIFY(win.isFullScreen());
            QTest::keyClick(&win, Qt::Key_F11);
            QTRY_VERIFY(!win.isFullScreen());
            // Leaving fullscreen must restore 517 x 733, since this is the size expected in the
            // settings after the close.
            QTRY_COMPARE(win.size(), chosen);
            QVERIFY(win.close());
            // The window is a local variable, so the application has to let go of its pointer
            // before the block ends.
            app->setMainWidget(nullptr);
        }
        // The player's size comes back at the next start...
        QCOMPARE(QSettings().value(QStringLiteral("window/size")).toSize(), chosen);
        {
            CVemkoMainWin win(nullptr, nullptr, Qt::WindowFlags());
            QCOMPARE(win.size(), chosen);
            // ...until the window is closed at the default size again.
            win.show();
            QVERIFY(QTest::qWaitForWindowExposed(&win));
            // Closing at the default size must delete the stored entry, not store the default. A
            // later start then works out the size from its own screen.
            win.resize(CVemkoMainWin::defaultSize(win.screen()));
            QTRY_COMPARE(win.size(), CVemkoMainWin::defaultSize(win.screen()));
            QVERIFY(win.close());
        }
        QVERIFY(!QSettings().contains(QStringLiteral("window/size")));
        // A size kept from a larger screen is cut to this one.
        QSettings().setValue(QStringLiteral("window/size"), QSize(9000, 9000));
        {
            // This window is never shown, so the cut to the screen has to happen during
            // construction.
            CVemkoMainWin win(nullptr, nullptr, Qt::WindowFlags());
            QCOMPARE(win.size(), win.screen()->availableGeometry().size());
        }
        QSettings().remove(QStringLiteral("window/size"));
    }

    // 2x on a 1080p screen, 4x on 2160p, in device pixels whatever the
    // desktop's scale; never below the frame.
    void defaultSizeFitsTheScreen_data()
    {
        // Sizes are in logical pixels, as Qt reports them; multiplying by dpr gives device pixels.
        QTest::addColumn<QSize>("available");
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<QSize>("size");
        QTest::newRow("1080p") << QSize(1920, 1080) << 1.0 << QSize(480, 640);
        QTest::newRow("1080p under a panel") << QSize(1920, 1040) << 1.0 << QSize(480, 640);
        QTest::newRow("1440p") << QSize(2560, 1440) << 1.0 << QSize(720, 960);
        QTest::newRow("2160p") << QSize(3840, 2160) << 1.0 << QSize(960, 1280);
        // The screen has 2160 device rows, so 4x gives 960 x 1280 device pixels, which at scale 2
        // is 480 x 640 logical.
        QTest::newRow("2160p at scale 2") << QSize(1920, 1080) << 2.0 << QSize(480, 640);
        // 1280 x 720 at 1.5 is 1920 x 1080 in device pixels, so the 2x size of 480 x 640 is
        // divided by 1.5: 320 by 426.67, rounded to 427.
        QTest::newRow("1080p at scale 1.5") << QSize(1280, 720) << 1.5 << QSize(320, 427);
        // Doubling would fit, with 640 of 768 rows, but the expected size stays at 1x: fitting
        // alone is not enough for the next multiple.
        QTest::newRow("1366 x 768") << QSize(1366, 768) << 1.0 << QSize(240, 320);
        QTest::newRow("smaller than the frame") << QSize(200, 200) << 1.0 << QSize(240, 320);
        // Width limits as well: 2x needs 480 columns and only 400 are there, however tall the
        // screen is.
        QTest::newRow("landscape phone") << QSize(400, 2000) << 1.0 << QSize(240, 320);
    }
    void defaultSizeFitsTheScreen()
    {
        // The overload taking a size and a ratio needs no real screen, so the rows give the same
        // results on whatever display runs the test.
        QFETCH(QSize, available);
        QFETCH(qreal, dpr);
        QFETCH(QSize, size);
        QCOMPARE(CVemkoMainWin::defaultSize(available, dpr), size);
    }

    void longestTextsFitTheFrame_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("x");
        // The x column is where the text begins; starting at 25, this one has 215 pixels left of
        // the 240.
        QTest::newRow("game over") << QStringLiteral("You caught 15 fish, Let's try again !!") << 25;
        QTest::newRow("clear time")
            << QStringLiteral("Clear Time is 99 h : 59 m : 59 s : ") << 50;
        QTest::newRow("congratulation") << QStringLiteral("CONGRATURATION !!") << 90;
        QTest::newRow("presents") << QStringLiteral("PRESENTS") << 100;
    }
    void longestTextsFitTheFrame()
    {
        QFETCH(QString, text);
        QFETCH(int, x);
        // The painter's default font is the application's.
        QPixmap pm(240, 320);
        QPainter p(&pm);
        // The measured width only means something in the font the game draws with, so the
        // painter's font is checked first.
        QCOMPARE(p.font().pixelSize(), QPEApplication::handheldFont().pixelSize());
        const int width = p.fontMetrics().horizontalAdvance(text);
        QVERIFY2(x + width <= 240, qPrintable(QString::number(x + width)));
    }

    void attractCycle()
    {
        ScopedWorkDir wd;
        CTestGameWidget w;
        w.setState(CGameWidget::STATE_TITLE);
        QCOMPARE(w.waitCount(), 100);
        struct Phase { CGameWidget::GAME_STATE state; int ticks; };
        const Phase cycle[] = {{CGameWidget::STATE_TITLE, 100},
                               {CGameWidget::STATE_HARD_BEST, 50},
                               {CGameWidget::STATE_EASY_BEST, 50},
                               {CGameWidget::STATE_TITLE, 100}};
        // Only three changes are checked; the fourth entry is there to be compared with as the
        // state the cycle returns to.
        for (int i = 0; i < 3; ++i) {
            // Starting at 1 leaves one tick out: a phase of 100 must hold for 99 ticks and change
            // on the 100th.
            for (int t = 1; t < cycle[i].ticks; ++t) {
                w.timerTick();
                QCOMPARE(w.state(), cycle[i].state);
            }
            w.timerTick();
            QCOMPARE(w.state(), cycle[i + 1].state);
            QCOMPARE(w.waitCount(), cycle[i + 1].ticks);
        }
    }

    void touchOnBestTimesReturnsToTitle_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("hard") << int(CGameWidget::STATE_HARD_BEST);
        QTest::newRow("easy") << int(CGameWidget::STATE_EASY_BEST);
    }
    void touchOnBestTimesReturnsToTitle()
    {
        QFETCH(int, state);
        ScopedWorkDir wd;
        CTestGameWidget w;
        w.setState(CGameWidget::STATE_TITLE);
        // The lists are reached by ticking, not by setState, so the countdown stands as it does in
        // a real cycle.
        for (int i = 0; i < 100; ++i)
            w.timerTick(); // to the hard list
        if (state == CGameWidget::STATE_EASY_BEST)
            for (int i = 0; i < 50; ++i)
                w.timerTick();
        QCOMPARE(int(w.state()), state);
        // Going seven ticks into the 50-tick phase makes sure the touch comes in the middle of a
        // countdown, not at a change of phase.
        for (int i = 0; i < 7; ++i)
            w.timerTick();
        QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 300));
        QCOMPARE(w.state(), CGameWidget::STATE_TITLE);
        QCOMPARE(w.waitCount(), 100);
    }

    void countdownStandsStillElsewhere_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("start pressed") << int(CGameWidget::STATE_START_PRESSED);
        QTest::newRow("playing") << int(CGameWidget::STATE_PLAYING);
        QTest::newRow("game over") << int(CGameWidget::STATE_GAME_OVER);
        QTest::newRow("cleared") << int(CGameWidget::STATE_CLEARED);
        QTest::newRow("name entry") << int(CGameWidget::STATE_NAME_ENTRY);
        QTest::newRow("boot") << int(CGameWidget::STATE_BOOT_LOGO);
    }
    void countdownStandsStillElsewhere()
    {
        QFETCH(int, state);
        ScopedWorkDir wd;
        CTestGameWidget w;
        w.setState(static_cast<CGameWidget::GAME_STATE>(state));
        // A full attract cycle is 100 + 50 + 50 = 200 ticks, so 250 would expose a countdown
        // running in one of these states.
        for (int i = 0; i < 250; ++i)
            w.timerTick();
        QCOMPARE(int(w.state()), state);
        QCOMPARE(w.waitCount(), 100);
    }

    void bootFrameIsHeldTwoSecondsWithoutBlocking()
    {
        ScopedWorkDir wd;
        CTestGameWidget w;
        // The boot logo is composed with the widget, before any tick.
        QCOMPARE(w.frameBuffer()->size(), QSize(240, 320));
        QCOMPARE(w.state(), CGameWidget::STATE_BOOT_LOGO);
        w.timerTick();
        QCOMPARE(w.state(), CGameWidget::STATE_BOOT_LOGO);
        // Kept as a separate image, so the ticks that follow cannot change what is examined below.
        const QImage boot = *w.frameBuffer();
        const int fishX = w.fish(0)->getPosX();
        const int fishY = w.fish(0)->getPosY();

        QCOMPARE(rgbAt(boot, 0, 0), 0xFFFFFFu);
        QCOMPARE(rgbAt(boot, 239, 319), 0xFFFFFFu);
        // The banner (193 x 22) from (25, 100); white around it.
        QVERIFY(countNot(boot, QRect(25, 100, 193, 22), 0xFFFFFF) > 200);
        // The banner covers columns 25 to 217 and rows 100 to 121; these three strips check above,
        // below and to the left of it.
        QCOMPARE(countNot(boot, QRect(0, 90, 240, 10), 0xFFFFFF), 0);
        QCOMPARE(countNot(boot, QRect(0, 122, 240, 5), 0xFFFFFF), 0);
        QCOMPARE(countNot(boot, QRect(0, 100, 25, 22), 0xFFFFFF), 0);
        // "PRESENTS" in black on the baseline at (100, 140).
        int black = 0;
        // Only pixels with a grey value below 64 count, so the pale edges of smoothed letters are
        // left out.
        for (int y = 128; y <= 140; ++y)
            for (int x = 100; x < 170; ++x)
                if (qGray(boot.pixel(x, y)) < 64)
                    ++black;
        QVERIFY(black > 40);
        QCOMPARE(countNot(boot, QRect(0, 141, 240, 179), 0xFFFFFF), 0);

        // The loop keeps running during the boot; fish stay put and touches
        // are ignored.
        QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, QPoint(100, 250));
        // qWait keeps the event loop running, so a press that was wrongly accepted would have time
        // to take effect.
        QTest::qWait(300);
        w.timerTick();
        QCOMPARE(w.state(), CGameWidget::STATE_BOOT_LOGO);
        QCOMPARE(w.fish(0)->getPosX(), fishX);
        QCOMPARE(w.fish(0)->getPosY(), fishY);

        // Together with the 300 ms above this makes at least 2200 ms, past the two seconds of the
        // boot screen.
        QTest::qWait(1900);
        w.timerTick();
        QCOMPARE(w.state(), CGameWidget::STATE_TITLE);
        const QImage title = *w.frameBuffer();
        // qRgb sets the alpha byte to 0xFF, while rgbAt is compared with plain 24-bit colours, so
        // the mask removes it.
        QCOMPARE(rgbAt(title, 1, 300), qRgb(160, 192, 255) & 0xFFFFFFu);
    }

    // A desktop paints whenever it likes (exposes, resizes, grabs): only a
    // tick moves the game, a paint shows the frame the last tick composed.
    void paintsMoveNothing_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("wet");
        QTest::newRow("title") << int(CGameWidget::STATE_TITLE) << false;
        QTest::newRow("play, scoop dry") << int(CGameWidget::STATE_PLAYING) << false;
        QTest::newRow("play, scoop wet") << int(CGameWidget::STATE_PLAYING) << true;
        QTest::newRow("clear screen") << int(CGameWidget::STATE_CLEARED) << false;
        QTest::newRow("name entry") << int(CGameWidget::STATE_NAME_ENTRY) << false;
        QTest::newRow("hard best") << int(CGameWidget::STATE_HARD_BEST) << false;
    }
    void paintsMoveNothing()
    {
        QFETCH(int, state);
        QFETCH(bool, wet);
        ScopedWorkDir wd;
        CTestGameWidget w;
        // A fixed seed gives each run of a row the same fish and fireworks.
        w.reseed(7);
        w.resize(480, 640);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.setState(static_cast<CGameWidget::GAME_STATE>(state));
        w.initFishSpeed(true);
        w.stopWatch().start();
        w.net()->setinwater(wet);
        // The clear screen is also entered through clearGame(), as setting the state alone is not
        // relied on to set it up.
        if (state == CGameWidget::STATE_CLEARED)
            w.clearGame();
        // Far enough for fireworks to be in the air and the cursor to blink.
        for (int i = 0; i < 40 && w.state() == state; ++i)
            w.timerTick();
        QCOMPARE(int(w.state()), state);

        const QString before = snapshot(w);
        // The frame is compared too, so a paint that draws into the buffer is caught even when no
        // value in the snapshot moves.
        const QImage frame = *w.frameBuffer();
        // Seeding here makes the next std::rand() result known: if no paint draws a number, it is
        // the first one of seed 1234.
        std::srand(1234);
        for (int i = 0; i < 200; ++i) {
            // Two ways of painting alternate: repaint() paints the shown widget at once, grab()
            // renders it into a pixmap.
            if (i % 2)
                w.repaint();
            else
                (void)w.grab();
        }
        QCOMPARE(snapshot(w), before);
        QCOMPARE(*w.frameBuffer(), frame);
        // No random number was drawn either.
        const int next = std::rand();
        std::srand(1234);
        QCOMPARE(next, std::rand());

        // A tick still moves it.
        w.timerTick();
        if (state != CGameWidget::STATE_NAME_ENTRY)
            QVERIFY(snapshot(w) != before);
    }

private:
    // Removes its folder when the test object is destroyed, so it outlasts every test that uses
    // the settings.
    QTemporaryDir m_config;
};

VEMKO_TEST_MAIN(TestFoundation)
#include "tst_foundation.moc"
