/*
 * Pins down how a fish swims, picks its picture and answers a net. The swimming tests seed the C
 * generator, run the fish, then reseed and replay the same draws by hand or in an independent
 * model, so the order and number of draws are part of what is checked. The heading ties the parts
 * together: a number from 0 to 23 sets the direction of a step, and in groups of three it selects
 * both the picture to draw and the list of hit rectangles tested against the net.
 */
#include <QtTest>

#include <cmath>
#include <cstdlib>
#include <set>

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "objects/fish.h"

namespace {

// With the 36 pixel box the far limits are 204 and 254, with the 35 pixel box 205 and 255.
const int PondW = 240;
const int PondH = 290;

// 24 headings of about 15 degrees, with y growing downwards: 0 is right, 6 down, 12 left, 18 up.
// The replay compares doubles with ==, so the order of operations matters; k * (3.14 / 12) could
// differ in the last bit.
double wayAngle(int k)
{
    return (k * 3.14) / 12;
}

// Divisibility of 101 * r by 15 after 32-bit two's-complement wrap, worked
// out here with 64-bit arithmetic and an explicit reduction.
bool wrappedDivisibleBy15(int r)
{
    // The mask keeps the low 32 bits and the subtraction restores the sign. For r = 30000000 the
    // product 3030000000 is a multiple of 15, but wrapped it is -1264967296, which leaves
    // remainder -1.
    long long p = (101LL * r) & 0xFFFFFFFFLL;
    if (p >= 0x80000000LL)
        p -= 0x100000000LL;
    return p % 15 == 0;
}

// Independent replay of a fish, drawing from rand() in the game's order.
struct FishModel
{
    int boxW, boxH;
    double x, y, speed;
    int way;
    int wrapMatters = 0; // turn tests where the wrap changed the outcome

    // Three draws, in the order x, y, heading. x can be up to 499 and y up to 399, so a fish may
    // start outside the pond. The speed is a fixed 6, not a draw.
    FishModel(int bw, int bh) : boxW(bw), boxH(bh)
    {
        x = rand() % 500;
        y = rand() % 400;
        way = rand() % 24;
        speed = 6;
    }

    void axis(bool isX, int speedRange)
    {
        double &v = isX ? x : y;
        const int limit = isX ? PondW - boxW : PondH - boxH;
        v += speed * (isX ? std::cos(wayAngle(way)) : std::sin(wayAngle(way)));
        // The truncated value decides, not the exact one: -0.4 counts as 0 and stays, and so does
        // 204.9 at a limit of 204. At -1.0 or 205.0 the fish is put on the edge and draws a new
        // heading and speed.
        const int t = static_cast<int>(v);
        if (t < 0 || t > limit) {
            v = v < 0.0 ? 0.0 : double(limit);
            way = rand() % 24;
            speed = rand() % speedRange + 1;
        }
        // Drawn on each axis step, edge or not. An edge step can thus take four draws, and a turn
        // here replaces the heading just drawn at the edge.
        const int r = rand();
        bool turn;
        if (isX) {
            turn = r % 8 == 0;
        } else {
            turn = wrappedDivisibleBy15(r);
            if (turn != ((101LL * r) % 15 == 0))
                ++wrapMatters;
        }
        if (turn)
            way = rand() % 24;
    }

    void step(bool fast)
    {
        // x must go first: a turn or an edge there changes the heading and speed that the y step
        // then uses.
        axis(true, fast ? 7 : 4);
        axis(false, fast ? 7 : 4);
    }
};

// Picture per heading, from the sectors: 23,0,1 right (3); 2-4 down-right (6);
// 5-7 down (1); 8-10 down-left (7); 11-13 left (2); 14-16 up-left (5);
// 17-19 up (0); 20-22 up-right (4).
int expectedPicture(int way)
{
    static const int sectorPicture[8] = { 3, 6, 1, 7, 2, 5, 0, 4 };
    // The + 1 puts 23, 0 and 1 into sector 0: 23 gives 24 % 24 = 0, while 2 gives 3 / 3 = 1.
    return sectorPicture[((way + 1) % 24) / 3];
}

// Same sectors as expectedPicture, but listed by enumerator name, so the result does not depend on
// the order in which the enum declares them.
CFish::AREA_TYPE expectedArea(int way)
{
    static const CFish::AREA_TYPE sectorArea[8] = {
        CFish::AREA_RIGHT, CFish::AREA_RIGHT_DOWN, CFish::AREA_DOWN, CFish::AREA_LEFT_DOWN,
        CFish::AREA_LEFT, CFish::AREA_LEFT_UP, CFish::AREA_UP, CFish::AREA_RIGHT_UP,
    };
    return sectorArea[((way + 1) % 24) / 3];
}

QRgb pictureColour(int i)
{
    return QColor::fromHsv(i * 40, 255, 200).rgb();
}

// Hues 40 apart keep the eight pictures distinct. With shift 0 they match pictureColour; with 20
// they fall halfway between. out must have room for 8.
void makePictures(QPixmap *out, int hueShift)
{
    for (int i = 0; i < 8; ++i) {
        out[i] = QPixmap(4, 4);
        out[i].fill(QColor::fromHsv((i * 40 + hueShift) % 360, 255, 200));
    }
}

// presetBase serves as a marker: checkUpperNet moves the rectangles it tests to the fish, so one
// still at the preset was not reached.
void setList(CFish &fish, CFish::AREA_TYPE type, const QList<QRect> &rects, int presetBase = 0)
{
    QList<CHitArea *> ptrs;
    for (const QRect &r : rects) {
        auto *a = new CHitArea(r.x(), r.y(), r.width(), r.height());
        a->SetBasePos(presetBase, presetBase);
        ptrs.append(a);
    }
    fish.setHitArea(type, ptrs.data(), int(ptrs.size()));
    // The fish must keep copies: the originals go away at once.
    qDeleteAll(ptrs);
}

CHitArea netAt(int x, int y)
{
    CHitArea n(0, 0, 37, 38);
    n.SetBasePos(x, y);
    return n;
}

}

class TestFish : public QObject
{
    Q_OBJECT
private slots:
    void seededRunMatchesReplay_data();
    void seededRunMatchesReplay();
    void startOutsidePond();
    void axisStepAtEdges_data();
    void axisStepAtEdges();
    void headingAngles_data();
    void headingAngles();
    void initSpeedRanges();
    void pictureBySector();
    void setImageListKeepsBox();
    void checkUpperNet_data();
    void checkUpperNet();
    void headingChoosesList();
    void replacingList();
};

void TestFish::seededRunMatchesReplay_data()
{
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<bool>("fast");
    QTest::addColumn<int>("box");
    QTest::newRow("hard goldfish") << 1u << true << 36;
    QTest::newRow("easy goldfish") << 42u << false << 36;
    QTest::newRow("hard black fish") << 2024u << true << 35;
    QTest::newRow("easy black fish") << 77777u << false << 35;
}

void TestFish::seededRunMatchesReplay()
{
    QFETCH(unsigned, seed);
    QFETCH(bool, fast);
    QFETCH(int, box);
    const int steps = 2000;

    // Fish and model share one generator and cannot run side by side, so the fish's run is
    // recorded first and the model then starts from the same seed.
    srand(seed);
    CFish fish(PondW, PondH, box, box, nullptr);
    fish.initSpeed(fast ? CFish::LEVEL_HARD : CFish::LEVEL_EASY);
    QList<double> xs, ys, speeds;
    QList<int> ways, pxs, pys;
    for (int i = 0; i < steps; ++i) {
        if (fast)
            fish.movefast();
        else
            fish.moveslow();
        xs << fish.getRealX();
        ys << fish.getRealY();
        speeds << fish.getSpeed();
        ways << fish.getWay();
        pxs << fish.getPosX();
        pys << fish.getPosY();
    }
    const int after = rand();

    srand(seed);
    FishModel m(box, box);
    // Stands for the one draw of initSpeed, so it has to come after the constructor's draws and
    // before the first step.
    m.speed = fast ? rand() % 7 + 1 : rand() % 4 + 1;
    for (int i = 0; i < steps; ++i) {
        m.step(fast);
        const QByteArray where = QByteArray::number(i);
        // Plain ==, because QCOMPARE on doubles accepts small differences and would hide a slight
        // drift.
        QVERIFY2(xs[i] == m.x, where);
        QVERIFY2(ys[i] == m.y, where);
        QVERIFY2(speeds[i] == m.speed, where);
        QCOMPARE(ways[i], m.way);
        QCOMPARE(pxs[i], static_cast<int>(m.x));
        QCOMPARE(pys[i], static_cast<int>(m.y));
        // Holds from the first step on although the start may lie outside, since a far position is
        // put on the edge at once. The exact value may still be slightly below 0, as -0.4
        // truncates to 0.
        QVERIFY(pxs[i] >= 0 && pxs[i] <= PondW - box);
        QVERIFY(pys[i] >= 0 && pys[i] <= PondH - box);
    }
    // Same number of draws in total.
    QCOMPARE(after, rand());
    // The run went through turn tests where an unwrapped product would differ.
    QVERIFY(m.wrapMatters > 0);
}

void TestFish::startOutsidePond()
{
    // Find a seed whose first draw puts the fish at x 450.
    unsigned seed = 0;
    for (unsigned s = 1; s < 200000; ++s) {
        srand(s);
        if (rand() % 500 == 450) {
            seed = s;
            break;
        }
    }
    QVERIFY(seed != 0);

    srand(seed);
    CFish fish(PondW, PondH, 36, 36, nullptr);
    QCOMPARE(fish.getRealX(), 450.0);
    QCOMPARE(fish.getPosX(), 450);
    QCOMPARE(fish.getSpeed(), 6.0);
    QVERIFY(fish.getVisible());
    for (int k = 0; k < CFish::AreaTypeCount; ++k)
        QCOMPARE(fish.getHitAreaCount(CFish::AREA_TYPE(k)), 0);
    const int startWay = fish.getWay();
    const double startY = fish.getRealY();

    fish.movefast();

    srand(seed);
    FishModel m(36, 36);
    QCOMPARE(startWay, m.way);
    QCOMPARE(startY, m.y);
    m.step(true);
    // The limit is 240 - 36. The fish is set on the edge in one step and does not swim back from
    // 450.
    QCOMPARE(fish.getRealX(), 204.0);
    QCOMPARE(fish.getPosX(), 204);
    QCOMPARE(fish.getWay(), m.way);
    QCOMPARE(fish.getSpeed(), m.speed);
    QVERIFY(fish.getSpeed() >= 1 && fish.getSpeed() <= 7);
}

void TestFish::axisStepAtEdges_data()
{
    QTest::addColumn<bool>("isX");
    QTest::addColumn<bool>("slow");
    QTest::addColumn<int>("box");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("speed");
    QTest::addColumn<int>("way");
    QTest::addColumn<double>("expected");
    QTest::addColumn<bool>("atEdge");

    // Speed 0 keeps the position exactly where the row puts it.
    QTest::newRow("x -0.4 kept") << true << false << 36 << -0.4 << 0.0 << 0 << -0.4 << false;
    QTest::newRow("x falls to -0.4 kept") << true << false << 36 << 0.6 << 1.0 << 12
                                          << 0.6 + std::cos(3.14) << false;
    QTest::newRow("x -1.0 to 0") << true << false << 36 << -1.0 << 0.0 << 0 << 0.0 << true;
    QTest::newRow("x -1.0 to 0 slow") << true << true << 36 << -1.0 << 0.0 << 0 << 0.0 << true;
    QTest::newRow("x goldfish 204.9 kept") << true << false << 36 << 204.9 << 0.0 << 0 << 204.9 << false;
    QTest::newRow("x goldfish 205 back to 204") << true << false << 36 << 205.0 << 0.0 << 0 << 204.0 << true;
    // The same start of 205 is past the edge for the 36 pixel box but inside for the 35 pixel one,
    // so the limit must come from the box.
    QTest::newRow("x black fish 205 kept") << true << false << 35 << 205.0 << 0.0 << 0 << 205.0 << false;
    QTest::newRow("x black fish 206 back to 205") << true << true << 35 << 206.0 << 0.0 << 0 << 205.0 << true;
    QTest::newRow("x 450 to far edge") << true << false << 36 << 450.0 << 6.0 << 0 << 204.0 << true;
    QTest::newRow("y -0.4 kept") << false << false << 36 << -0.4 << 0.0 << 0 << -0.4 << false;
    QTest::newRow("y -1.0 to 0") << false << true << 36 << -1.0 << 0.0 << 0 << 0.0 << true;
    QTest::newRow("y goldfish 254.9 kept") << false << false << 36 << 254.9 << 0.0 << 0 << 254.9 << false;
    QTest::newRow("y goldfish 255 back to 254") << false << false << 36 << 255.0 << 0.0 << 0 << 254.0 << true;
    QTest::newRow("y black fish 255 kept") << false << true << 35 << 255.0 << 0.0 << 0 << 255.0 << false;
    QTest::newRow("y 399 to far edge slow") << false << true << 35 << 399.0 << 6.0 << 6 << 255.0 << true;
}

void TestFish::axisStepAtEdges()
{
    QFETCH(bool, isX);
    QFETCH(bool, slow);
    QFETCH(int, box);
    QFETCH(double, start);
    QFETCH(double, speed);
    QFETCH(int, way);
    QFETCH(double, expected);
    QFETCH(bool, atEdge);

    for (unsigned seed : { 3u, 8u, 1234u, 99991u }) {
        CFish fish(PondW, PondH, box, box, nullptr);
        if (isX)
            fish.setRealPos(start, 100.0);
        else
            fish.setRealPos(100.0, start);
        fish.setWay(way);
        fish.setSpeed(speed);

        srand(seed);
        if (isX)
            slow ? fish.set_real_x_slow() : fish.set_real_x();
        else
            slow ? fish.set_real_y_slow() : fish.set_real_y();

        QCOMPARE(isX ? fish.getRealX() : fish.getRealY(), expected);
        // The other coordinate must stay put: a step method moves one axis alone.
        QCOMPARE(isX ? fish.getRealY() : fish.getRealX(), 100.0);

        srand(seed);
        int expWay = way;
        double expSpeed = speed;
        // Edge draws come before the turn draw. Slow and fast differ in the speed range drawn at
        // an edge, 1 to 4 against 1 to 7, not in how far a given speed carries the fish.
        if (atEdge) {
            expWay = rand() % 24;
            expSpeed = rand() % (slow ? 4 : 7) + 1;
        }
        const int r = rand();
        if (isX ? r % 8 == 0 : wrappedDivisibleBy15(r))
            expWay = rand() % 24;
        QCOMPARE(fish.getWay(), expWay);
        QCOMPARE(fish.getSpeed(), expSpeed);
        QCOMPARE(fish.getRad(), wayAngle(expWay));
    }
}

void TestFish::headingAngles_data()
{
    QTest::addColumn<int>("way");
    for (int k : { 0, 6, 12, 18, 23 })
        QTest::newRow(QByteArray::number(k)) << k;
}

void TestFish::headingAngles()
{
    QFETCH(int, way);
    CFish fish(PondW, PondH, 36, 36, nullptr);
    fish.setSpeed(4.0);

    fish.setRealPos(100.0, 100.0);
    fish.setWay(way);
    fish.set_real_x();
    QCOMPARE(fish.getRealX(), 100.0 + 4.0 * std::cos(wayAngle(way)));

    // Position and heading are set again because the x step has moved the fish and may have ended
    // in a random turn; the generator is not seeded here.
    fish.setRealPos(100.0, 100.0);
    fish.setWay(way);
    fish.set_real_y();
    QCOMPARE(fish.getRealY(), 100.0 + 4.0 * std::sin(wayAngle(way)));

    if (way == 12) {
        // 3.14, not pi: heading 12 drifts slightly downwards.
        QVERIFY(fish.getRealY() > 100.0 + 4.0 * 0.0015);
        // sin(3.14) is about 0.00159, so the step down is about 0.0064, between the bounds 0.0060
        // and 0.0068.
        QVERIFY(fish.getRealY() < 100.0 + 4.0 * 0.0017);
    }
}

void TestFish::initSpeedRanges()
{
    CFish fish(PondW, PondH, 36, 36, nullptr);
    struct Level { CFish::LEVEL level; int range; };
    for (Level lv : { Level{ CFish::LEVEL_HARD, 7 }, Level{ CFish::LEVEL_EASY, 4 } }) {
        std::set<int> seen;
        // One seed gives one speed, so many are tried and the set collects the speeds met. Its
        // size and its two ends then show the whole range.
        for (unsigned seed = 0; seed < 400; ++seed) {
            srand(seed);
            fish.initSpeed(lv.level);
            srand(seed);
            QCOMPARE(fish.getSpeed(), double(rand() % lv.range + 1));
            seen.insert(int(fish.getSpeed()));
        }
        QCOMPARE(int(seen.size()), lv.range);
        QCOMPARE(*seen.begin(), 1);
        QCOMPARE(*seen.rbegin(), lv.range);
    }

    // An unknown level leaves the speed alone and draws nothing.
    fish.setSpeed(3.5);
    srand(5);
    fish.initSpeed(CFish::LEVEL(2));
    const int next = rand();
    QCOMPARE(fish.getSpeed(), 3.5);
    srand(5);
    QCOMPARE(next, rand());
}

void TestFish::pictureBySector()
{
    QPixmap pics[8];
    makePictures(pics, 0);
    CFish fish(PondW, PondH, 36, 36, pics);
    // Truncated to (10, 20) when drawn. The 4 by 4 picture then covers x 10 to 13, so the checks
    // at x 9, x 14 and row 19 must find white.
    fish.setRealPos(10.7, 20.2);
    fish.setSpeed(2.0);

    for (int way = 0; way < 24; ++way) {
        fish.setWay(way);
        QImage img(40, 40, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            fish.draw(&p);
        }
        const QByteArray where = "way " + QByteArray::number(way);
        QVERIFY2(img.pixel(10, 20) == pictureColour(expectedPicture(way)), where);
        QVERIFY2(img.pixel(13, 23) == pictureColour(expectedPicture(way)), where);
        QVERIFY2(img.pixelColor(14, 20) == QColor(Qt::white), where);
        QVERIFY2(img.pixelColor(9, 20) == QColor(Qt::white), where);
        QVERIFY2(img.pixelColor(10, 19) == QColor(Qt::white), where);
    }

    // Drawing moves nothing; an invisible fish draws nothing.
    fish.setWay(5);
    QCOMPARE(fish.getRealX(), 10.7);
    QCOMPARE(fish.getRealY(), 20.2);
    QCOMPARE(fish.getSpeed(), 2.0);
    QCOMPARE(fish.getWay(), 5);
    fish.setVisible(false);
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        fish.draw(&p);
    }
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            QCOMPARE(img.pixelColor(x, y), QColor(Qt::white));
}

void TestFish::setImageListKeepsBox()
{
    QPixmap gold[8], black[8];
    makePictures(gold, 0);
    makePictures(black, 20);
    CFish fish(PondW, PondH, 35, 35, black);
    fish.setImageList(gold);
    // Compares addresses: the fish holds a pointer to the caller's array, so the array must
    // outlive its use. Both arrays are declared before the fish and so are destroyed after it.
    QCOMPARE(fish.getImageList(), gold);
    QCOMPARE(fish.getBoxWidth(), 35);
    QCOMPARE(fish.getBoxHeight(), 35);

    fish.setRealPos(0.0, 0.0);
    fish.setWay(0);
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        fish.draw(&p);
    }
    QCOMPARE(img.pixel(0, 0), pictureColour(3));

    // Limits stay those of the 35-pixel box: 205 is still inside.
    fish.setRealPos(205.0, 255.0);
    fish.setSpeed(0.0);
    fish.set_real_x();
    fish.set_real_y();
    QCOMPARE(fish.getRealX(), 205.0);
    QCOMPARE(fish.getRealY(), 255.0);
    // An edge would have drawn a speed of at least 1, so 0 shows that neither axis met one.
    QCOMPARE(fish.getSpeed(), 0.0);
}

void TestFish::checkUpperNet_data()
{
    QTest::addColumn<QList<QRect>>("rects");
    QTest::addColumn<QPointF>("fishPos");
    QTest::addColumn<QPoint>("netPos");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("testedCount"); // rectangles whose base point was set

    // Net spans 100..137 x 100..138; fish base point (90, 95).
    const QPointF fp(90.7, 95.9);
    const QPoint np(100, 100);
    // With the base point added, in1 covers 105..110 on both axes and in2 110..120 by 115..125,
    // both inside the net. out ends at x 45, and partial, 130..140 by 135..145, crosses the net's
    // right and bottom edges.
    const QRect in1(15, 10, 5, 5), in2(20, 20, 10, 10);
    const QRect out(-50, 0, 5, 5);
    const QRect partial(40, 40, 10, 10);
    const QRect topRightCross(0, 30, 20, 20); // 90..110 x 125..145

    // An outside rectangle rules out HIT_INSIDE but does not end the scan, since a later partial
    // one still wins; a partial one does end it. Hence testedCount is 3 here and 2 in the next
    // row. An empty list counts as inside.
    QTest::newRow("two inside, one outside") << QList<QRect>{ in1, in2, out } << fp << np
                                             << int(CHitArea::HIT_OUTSIDE) << 3;
    QTest::newRow("outside then partial") << QList<QRect>{ out, partial, in1 } << fp << np
                                          << int(CHitArea::HIT_PARTIAL) << 2;
    QTest::newRow("inside then partial") << QList<QRect>{ in1, partial, out } << fp << np
                                         << int(CHitArea::HIT_PARTIAL) << 2;
    QTest::newRow("all inside") << QList<QRect>{ in1, in2, in1 } << fp << np
                                << int(CHitArea::HIT_INSIDE) << 3;
    QTest::newRow("single inside") << QList<QRect>{ in2 } << fp << np << int(CHitArea::HIT_INSIDE) << 1;
    QTest::newRow("single outside") << QList<QRect>{ out } << fp << np << int(CHitArea::HIT_OUTSIDE) << 1;
    QTest::newRow("empty list") << QList<QRect>{} << fp << np << int(CHitArea::HIT_INSIDE) << 0;
    QTest::newRow("crossing top-right corner") << QList<QRect>{ topRightCross } << fp << np
                                               << int(CHitArea::HIT_OUTSIDE) << 1;
    // The base point is the exact position truncated toward zero.
    QTest::newRow("negative position truncates to 0") << QList<QRect>{ QRect(0, 0, 5, 5) }
                                                       << QPointF(-0.5, -0.9) << QPoint(0, 0)
                                                       << int(CHitArea::HIT_INSIDE) << 1;
    // A rectangle of zero size at (137, 138) sits on the net's far corner and still counts as
    // inside, so the edges are inclusive; at x 138 it is out.
    QTest::newRow("137.9 truncates to 137") << QList<QRect>{ QRect(0, 0, 0, 0) }
                                             << QPointF(137.9, 138.99) << np
                                             << int(CHitArea::HIT_INSIDE) << 1;
    QTest::newRow("138.0 is out") << QList<QRect>{ QRect(0, 0, 0, 0) }
                                   << QPointF(138.0, 120.0) << np
                                   << int(CHitArea::HIT_OUTSIDE) << 1;
}

void TestFish::checkUpperNet()
{
    QFETCH(QList<QRect>, rects);
    QFETCH(QPointF, fishPos);
    QFETCH(QPoint, netPos);
    QFETCH(int, expected);
    QFETCH(int, testedCount);

    const int preset = -1000;
    CFish fish(PondW, PondH, 36, 36, nullptr);
    fish.setWay(0);
    setList(fish, CFish::AREA_RIGHT, rects, preset);
    fish.setRealPos(fishPos.x(), fishPos.y());
    // The visibility of the fish plays no part.
    fish.setVisible(false);
    CHitArea net = netAt(netPos.x(), netPos.y());

    QCOMPARE(fish.checkUpperNet(&net), expected);

    const int bx = static_cast<int>(fishPos.x());
    const int by = static_cast<int>(fishPos.y());
    QCOMPARE(fish.getHitAreaCount(CFish::AREA_RIGHT), int(rects.size()));
    for (int i = 0; i < rects.size(); ++i) {
        const CHitArea *a = fish.getHitArea(CFish::AREA_RIGHT, i);
        QVERIFY(a);
        // Rectangles before the point where the scan stopped sit at the fish's truncated position;
        // the rest still have the preset base.
        const int base = i < testedCount ? bx : preset;
        const int baseY = i < testedCount ? by : preset;
        QCOMPARE(a->GetPosX(), base + rects[i].x());
        QCOMPARE(a->GetPosY(), baseY + rects[i].y());
        QCOMPARE(a->GetWidth(), rects[i].width());
        QCOMPARE(a->GetHeight(), rects[i].height());
    }
    QCOMPARE(net.GetPosX(), netPos.x());
    QCOMPARE(net.GetPosY(), netPos.y());
}

void TestFish::headingChoosesList()
{
    CFish fish(PondW, PondH, 36, 36, nullptr);
    fish.setRealPos(100.0, 100.0);
    CHitArea net = netAt(100, 100);
    for (int chosen = 0; chosen < CFish::AreaTypeCount; ++chosen) {
        // The chosen list holds one rectangle inside the net, while the others begin with one to
        // its left. HIT_INSIDE therefore comes back just when the heading selects the chosen list.
        for (int t = 0; t < CFish::AreaTypeCount; ++t)
            setList(fish, CFish::AREA_TYPE(t),
                    t == chosen ? QList<QRect>{ QRect(5, 5, 5, 5) }
                                : QList<QRect>{ QRect(-20, 5, 5, 5), QRect(5, 5, 5, 5) });
        for (int way = 0; way < 24; ++way) {
            fish.setWay(way);
            const int want = expectedArea(way) == chosen ? CHitArea::HIT_INSIDE : CHitArea::HIT_OUTSIDE;
            QVERIFY2(fish.checkUpperNet(&net) == want,
                     QByteArray("way ") + QByteArray::number(way) + " list " + QByteArray::number(chosen));
        }
    }
}

void TestFish::replacingList()
{
    CFish fish(PondW, PondH, 36, 36, nullptr);
    setList(fish, CFish::AREA_LEFT_UP, { QRect(1, 1, 9, 10), QRect(10, 5, 3, 10), QRect(15, 9, 3, 8) });
    QCOMPARE(fish.getHitAreaCount(CFish::AREA_LEFT_UP), 3);
    setList(fish, CFish::AREA_LEFT_UP, { QRect(7, 7, 6, 6) });
    QCOMPARE(fish.getHitAreaCount(CFish::AREA_LEFT_UP), 1);
    // An index past the end gives nullptr, so the rectangles dropped by the shorter list can no
    // longer be reached.
    QCOMPARE(fish.getHitArea(CFish::AREA_LEFT_UP, 1), nullptr);
    const CHitArea *a = fish.getHitArea(CFish::AREA_LEFT_UP, 0);
    QVERIFY(a);
    QCOMPARE(a->GetWidth(), 6);
    QCOMPARE(a->GetHeight(), 6);
    // Other lists are untouched.
    QCOMPARE(fish.getHitAreaCount(CFish::AREA_LEFT), 0);

    // An empty list removes what was there. As checkUpperNet's empty row shows, a fish then counts
    // as inside the net while this list is in use.
    setList(fish, CFish::AREA_LEFT_UP, {});
    QCOMPARE(fish.getHitAreaCount(CFish::AREA_LEFT_UP), 0);
    QCOMPARE(fish.getHitArea(CFish::AREA_LEFT_UP, 0), nullptr);
}

QTEST_MAIN(TestFish)
#include "tst_fish.moc"
