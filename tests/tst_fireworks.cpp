// The clear screen's fireworks: launch, rise, burst rings and their colours.
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <type_traits>
#include <utility>

#include "display/fireworks.h"
#include "testsupport.h"

// The game widget deletes its fireworks through a base pointer.
static_assert(std::has_virtual_destructor<CFireWorks>::value, "virtual destructor");

namespace {

using Pixels = std::set<std::pair<int, int>>;

// The first seed after which the C generator's next draws satisfy pred.
unsigned seedWhere(const std::function<bool()> &pred)
{
    // Counting from 1 leaves 0 free to mean that no seed was found. pred must take its draws in
    // the order the firework does. The search itself uses up draws, so callers pass the result to
    // srand again before the code under test runs.
    for (unsigned seed = 1; seed < 10000000u; ++seed) {
        std::srand(seed);
        if (pred())
            return seed;
    }
    return 0;
}

// A seed whose first launch draw (x, then burst height) gives these values.
unsigned launchSeed(int x, int burstY)
{
    // These are the two draws of goUp alone. A launch from an idle frame first takes one draw for
    // the 1 in 36 chance, so a seed found here fits a direct goUp call and not a launch through
    // dispFire.
    return seedWhere([=] {
        // Two statements, because the order of two draws inside one expression would not be fixed.
        const int a = std::rand() % 140 + 100;
        const int b = std::rand() % 101 + 100;
        return a == x && b == burstY;
    });
}

QImage black(int w = 240, int h = 320)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::black);
    return img;
}

// One frame of the firework drawn onto a black picture.
QImage frame(CFireWorks &fw, int w = 240, int h = 320)
{
    // A call also moves the firework on by one step, since dispFire both draws and advances. The
    // picture starts black again, so it holds this step's dots alone.
    QImage img = black(w, h);
    QPainter p(&img);
    fw.dispFire(&p);
    p.end();
    return img;
}

Pixels lit(const QImage &img, const QRect &r)
{
    Pixels out;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (rgbAt(img, x, y) != 0)
                out.insert({x, y});
    return out;
}

// A dot is 2 by 2 pixels with its top left corner at the given point.
Pixels square(int x, int y)
{
    return {{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}};
}

// Runs the rocket up to its burst; returns the number of rising frames.
int rise(CFireWorks &fw)
{
    int frames = 0;
    // The cap of 100 keeps a rocket that fails to burst from hanging the test.
    while (fw.state() == CFireWorks::FIRE_RISING && frames < 100) {
        frame(fw);
        ++frames;
    }
    return frames;
}

} // namespace

// A firework goes from idle to rising to bursting and back to idle, one step per drawn frame.
// Where random values matter, the tests seed the C generator and often replay the same draws
// themselves, so an extra or reordered draw changes the result.
class TestFireWorks : public QObject
{
    Q_OBJECT

private slots:
    void newFireworkIsIdleWithWhiteRings()
    {
        CFireWorks fw(240, 320);
        QCOMPARE(fw.state(), int(CFireWorks::FIRE_IDLE));
        const int points[4] = {10, 15, 20, 30};
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(fw.ringColor(k), QColor(255, 255, 255));
            QCOMPARE(fw.ringCountdown(k), 5);
            QCOMPARE(fw.ringPoints(k), points[k]);
        }
    }

    void ringOffsets()
    {
        CFireWorks fw(240, 320);
        // Offsets are truncated toward zero, not rounded: dot 2, at 36 degrees on radius 10, is
        // (8.09, 5.88) and becomes (8, 5). Dot 6 has -9 because its product falls just short of
        // -10.
        const int ring1[10][2] = {{10, 0}, {8, 5},  {3, 9},   {-3, 9},  {-8, 5},
                                  {-9, 0}, {-8, -5}, {-3, -9}, {3, -9}, {8, -5}};
        // Entry 0 is the countdown and entry 1 the number of dots. Dot i, counted from 1, has its
        // x at 2 * i and its y at 2 * i + 1.
        const int *t = fw.posTable(0);
        for (int i = 1; i <= 10; ++i) {
            QCOMPARE(t[2 * i], ring1[i - 1][0]);
            QCOMPARE(t[2 * i + 1], ring1[i - 1][1]);
        }
        // Every ring starts on the right; its leftmost dot is one pixel short.
        const int radius[4] = {10, 25, 40, 55};
        for (int k = 0; k < 4; ++k) {
            const int *table = fw.posTable(k);
            int minX = 0;
            for (int i = 1; i <= table[1]; ++i)
                minX = qMin(minX, table[2 * i]);
            QCOMPARE(table[2], radius[k]);
            QCOMPARE(table[3], 0);
            QCOMPARE(minX, -radius[k] + 1);
        }
    }

    void idleFrameLaunchesOnOneIn36()
    {
        CFireWorks fw(240, 320);
        // An idle frame takes a draw and launches when it leaves remainder 10 modulo 36; with
        // another remainder it stays idle and draws nothing.
        std::srand(seedWhere([] { return std::rand() % 36 != 10; }));
        QImage img = frame(fw);
        QCOMPARE(fw.state(), int(CFireWorks::FIRE_IDLE));
        QVERIFY(lit(img, img.rect()).empty());

        std::srand(seedWhere([] { return std::rand() % 36 == 10; }));
        img = frame(fw);
        QCOMPARE(fw.state(), int(CFireWorks::FIRE_RISING));
        QVERIFY(lit(img, img.rect()).empty()); // the rocket shows from the next frame
        QCOMPARE(fw.fireY(), 320);
    }

    void launchDrawsXThenHeight()
    {
        const unsigned seed = 4242;
        std::srand(seed);
        const int a = std::rand();
        const int b = std::rand();
        std::srand(seed);
        CFireWorks fw(240, 320);
        fw.goUp();
        QCOMPARE(fw.state(), int(CFireWorks::FIRE_RISING));
        QCOMPARE(fw.startX(), a % 140 + 100);
        QCOMPARE(fw.centerY(), b % 101 + 100);
        QCOMPARE(fw.centerX(), fw.startX());
        QCOMPARE(fw.fireX(), fw.startX());
        QCOMPARE(fw.startY(), 320);
        QCOMPARE(fw.fireY(), 320);
        QCOMPARE(fw.flowerCount(), 35);
    }

    void launchRanges()
    {
        CFireWorks fw(240, 320);
        // The fixed seed makes the run repeatable, and 20000 launches are ample for the ends of
        // 140 x values and 101 heights to turn up.
        std::srand(777);
        int minX = 1000, maxX = -1000, minY = 1000, maxY = -1000;
        for (int i = 0; i < 20000; ++i) {
            fw.goUp();
            minX = qMin(minX, fw.startX());
            maxX = qMax(maxX, fw.startX());
            minY = qMin(minY, fw.centerY());
            maxY = qMax(maxY, fw.centerY());
        }
        QCOMPARE(minX, 100);
        QCOMPARE(maxX, 239);
        QCOMPARE(minY, 100);
        QCOMPARE(maxY, 200);
    }

    void risingFrames_data()
    {
        QTest::addColumn<int>("burstY");
        QTest::addColumn<int>("frames");
        // The rocket is drawn at 320, 310 and so on until it has passed the burst height. For 100
        // that is 220 / 10 + 1 = 23 frames; for 105 the last square is at 110, in frame 22.
        QTest::newRow("highest") << 100 << 23;
        QTest::newRow("between steps") << 105 << 22;
        QTest::newRow("lowest") << 200 << 13;
    }

    void risingFrames()
    {
        QFETCH(int, burstY);
        QFETCH(int, frames);
        const unsigned seed = seedWhere([=] {
            std::rand();
            return std::rand() % 101 + 100 == burstY;
        });
        QVERIFY(seed);
        std::srand(seed);
        CFireWorks fw(240, 320);
        fw.goUp();
        const int x = fw.startX();

        int drawn = 0;
        while (fw.state() == CFireWorks::FIRE_RISING && drawn < 100) {
            // A taller picture, so that the first square below the field shows.
            const QImage img = frame(fw, 240, 340);
            QCOMPARE(lit(img, img.rect()), square(x, 320 - 10 * drawn));
            ++drawn;
        }
        QCOMPARE(drawn, frames);
        QCOMPARE(fw.state(), int(CFireWorks::FIRE_FLOWER));
        // A rocket level with the burst height is still drawn; the burst begins once it is
        // strictly above, which means a smaller y.
        QVERIFY(320 - 10 * (drawn - 1) >= burstY);
        QVERIFY(fw.fireY() < burstY);
    }

    void ringOneAtCentre()
    {
        const unsigned seed = launchSeed(150, 150);
        QVERIFY(seed);
        std::srand(seed);
        CFireWorks fw(240, 320);
        fw.goUp();
        QCOMPARE(fw.centerX(), 150);
        QCOMPARE(fw.centerY(), 150);
        rise(fw);
        const QImage img = frame(fw);

        const int dots[10][2] = {{160, 150}, {158, 155}, {153, 159}, {147, 159}, {142, 155},
                                 {141, 150}, {142, 145}, {147, 141}, {153, 141}, {158, 145}};
        Pixels expected;
        for (const auto &d : dots) {
            const Pixels s = square(d[0], d[1]);
            expected.insert(s.begin(), s.end());
        }
        // Ring 2 has radius 25, so even on a diagonal its dots are about 17 pixels off in x and y,
        // beyond the 15 taken here. Ring 1 reaches x 161 with its dot width.
        const QRect inner(150 - 15, 150 - 15, 31, 31); // ring 2 lies further out
        QCOMPARE(lit(img, inner), expected);
        for (const auto &px : expected)
            QCOMPARE(rgbAt(img, px.first, px.second), 0xFFFFFFu);
    }

    void burstLasts36FramesAndColoursCarryOver()
    {
        // The outer ring reaches 55 pixels from the centre, so from x 200 it passes the right edge
        // of a 240 wide frame; hence the larger picture below.
        const unsigned seed = launchSeed(200, 180);
        QVERIFY(seed);
        std::srand(seed);
        CFireWorks fw(240, 320);
        fw.goUp();
        rise(fw);

        int bursts = 0;
        while (fw.state() == CFireWorks::FIRE_FLOWER && bursts < 100) {
            // The counter is set to 35 at launch and read here before the frame is drawn: the
            // first frame sees 35 and the 36th sees 0.
            QCOMPARE(fw.flowerCount(), 35 - bursts);
            // Wide enough for the outer ring; the same 75 dots every frame.
            const QImage img = frame(fw, 400, 400);
            QCOMPARE(int(lit(img, img.rect()).size()), 75 * 4);
            ++bursts;
        }
        QCOMPARE(bursts, 36);
        QCOMPARE(fw.state(), int(CFireWorks::FIRE_IDLE));

        // 36 countdown steps from 5: restarted at the 35th, so 4 now.
        QColor colours[4];
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(fw.ringCountdown(k), 4);
            colours[k] = fw.ringColor(k);
            // New colour parts are drawn as % 206 + 50, so they lie in 50 to 255. White passes
            // too, for a ring whose colour did not change.
            QVERIFY(colours[k].red() >= 50 && colours[k].green() >= 50 && colours[k].blue() >= 50);
        }

        // A launch may follow at once, and the next burst goes on with the
        // same colours and countdowns.
        std::srand(seedWhere([] { return std::rand() % 36 == 10; }));
        frame(fw);
        QCOMPARE(fw.state(), int(CFireWorks::FIRE_RISING));
        QCOMPARE(fw.fireY(), 320);
        rise(fw);
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(fw.ringColor(k), colours[k]);
            QCOMPARE(fw.ringCountdown(k), 4);
        }
        frame(fw);
        for (int k = 0; k < 4; ++k)
            QCOMPARE(fw.ringCountdown(k), 3);
    }

    void resetMakesIdle_data()
    {
        QTest::addColumn<int>("framesAfterLaunch");
        QTest::newRow("rising") << 3;
        // With the burst height of 200 used below, 27 frames are 13 rising and 14 bursting, well
        // inside the 36 of a burst.
        QTest::newRow("bursting") << 20 + 7;
    }

    void resetMakesIdle()
    {
        QFETCH(int, framesAfterLaunch);
        const unsigned seed = launchSeed(120, 200); // bursts after 13 frames
        QVERIFY(seed);
        std::srand(seed);
        CFireWorks fw(240, 320);
        fw.goUp();
        for (int i = 0; i < framesAfterLaunch; ++i)
            frame(fw);
        QVERIFY(fw.state() != CFireWorks::FIRE_IDLE);
        QColor colours[4];
        int countdowns[4];
        for (int k = 0; k < 4; ++k) {
            colours[k] = fw.ringColor(k);
            countdowns[k] = fw.ringCountdown(k);
        }

        fw.reset();
        QCOMPARE(fw.state(), int(CFireWorks::FIRE_IDLE));
        // In the bursting row the countdown stands at 1 after 14 burst frames, not at the initial
        // 5, so a reset that started the rings afresh would be caught.
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(fw.ringColor(k), colours[k]);
            QCOMPARE(fw.ringCountdown(k), countdowns[k]);
        }
        std::srand(seedWhere([] { return std::rand() % 36 != 10; }));
        QImage img = frame(fw);
        QVERIFY(lit(img, img.rect()).empty());

        // The next launch starts from the bottom again.
        std::srand(seedWhere([] { return std::rand() % 36 == 10; }));
        frame(fw);
        QCOMPARE(fw.state(), int(CFireWorks::FIRE_RISING));
        img = frame(fw, 240, 340);
        QCOMPARE(lit(img, img.rect()), square(fw.startX(), 320));
    }

    void ringCountdown_data()
    {
        QTest::addColumn<int>("countdown");
        QTest::addColumn<bool>("newColour");
        QTest::newRow("running") << 3 << false;
        QTest::newRow("restart, colour kept") << 1 << false;
        QTest::newRow("restart, colour changed") << 1 << true;
    }

    void ringCountdown()
    {
        QFETCH(int, countdown);
        QFETCH(bool, newColour);
        CFireWorks fw(240, 320);
        fw.goUp(); // any centre; the dots are checked against it
        // 22 entries: countdown, dot count and ten pairs. It is a copy because dispFireFlower
        // writes the countdown back into the table it is given.
        int table[22];
        std::copy(fw.posTable(0), fw.posTable(0) + 22, table);
        table[0] = countdown;
        const QColor given(10, 20, 30);

        // The first draw decides, remainder 1 modulo 3 meaning a new colour, and three more give
        // red, green and blue. This happens at countdown 1 alone; in the running row no draw is
        // taken, so the seed found has no effect there.
        const unsigned seed = seedWhere([=] { return (std::rand() % 3 == 1) == newColour; });
        std::srand(seed);
        const int first = std::rand();
        const int r = std::rand() % 206 + 50;
        const int g = std::rand() % 206 + 50;
        const int b = std::rand() % 206 + 50;
        QColor expected = given;
        if (countdown == 1 && newColour)
            expected = QColor(r, g, b);

        std::srand(seed);
        QImage img = black(400, 400);
        QPainter p(&img);
        const QColor got = fw.dispFireFlower(10, &p, given, table);
        p.end();
        QCOMPARE(got, expected);
        QCOMPARE(table[0], countdown == 1 ? 5 : countdown - 1);
        if (countdown != 1)
            QCOMPARE(std::rand(), first); // no draw while the countdown runs

        Pixels dots;
        for (int i = 1; i <= 10; ++i) {
            const Pixels s = square(fw.centerX() + table[2 * i], fw.centerY() + table[2 * i + 1]);
            dots.insert(s.begin(), s.end());
        }
        QCOMPARE(lit(img, img.rect()), dots);
        // The dots take the new colour in the very call that changes it, not one frame later.
        for (const auto &px : dots)
            QCOMPARE(rgbAt(img, px.first, px.second), expected.rgb() & 0xFFFFFFu);
    }
};

QTEST_MAIN(TestFireWorks)
#include "tst_fireworks.moc"
