/*
 * Checks Cnet, a sprite whose getdamage() value is the strength it has left: it starts full, and
 * the net is torn at 0 or below. A test with a _data partner runs once per row, and each run
 * builds its own Pictures and Cnet, so nothing carries over. The strength test compares numbers
 * and flags, while the picture and gauge tests paint on a blank image and read the pixels back.
 * Setter order matters: init() resets strength and water flag, and setdamage() can clear the flag,
 * so the row-driven tests call setinwater() last.
 */
#include <QtTest>

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "objects/net.h"

namespace {

// One flat colour per picture, so a single pixel tells which picture was drawn.
const QRgb Dry = qRgb(255, 0, 0);
const QRgb Wet = qRgb(0, 0, 255);
const QRgb Torn = qRgb(0, 255, 0);
const QRgb Background = qRgb(255, 255, 255);

// The gauge's stripes, top to bottom.
const QRgb Stripes[8] = {
    qRgb(247, 189, 251), qRgb(244, 169, 249), qRgb(241, 149, 247), qRgb(238, 129, 245),
    qRgb(235, 109, 243), qRgb(232, 89, 241), qRgb(229, 69, 239), qRgb(226, 49, 237),
};

// The index order is what Cnet relies on: 0 dry, 1 wet, 2 torn. The 53 x 49 size fixes the edges
// that picture() probes. QPixmap needs a running GUI application, so this is built inside the
// tests and not as a global.
struct Pictures
{
    QPixmap pix[3];
    Pictures()
    {
        const QRgb colours[3] = { Dry, Wet, Torn };
        for (int i = 0; i < 3; ++i) {
            pix[i] = QPixmap(53, 49);
            pix[i].fill(QColor(colours[i]));
        }
    }
};

// RGB32 pixels read back with alpha 255, as qRgb() makes them, so colours can be compared
// directly.
QImage blank(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Background);
    return img;
}

enum Op { MinusOne, MinusN, Set };

}

// Makes Op usable as a test data column. The macro has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Op)

class TestNet : public QObject
{
    Q_OBJECT
private slots:
    void construction();
    void strength_data();
    void strength();
    void hitAreaFollowsPosition();
    void picture_data();
    void picture();
    void damageBar_data();
    void damageBar();
};

void TestNet::construction()
{
    Pictures pics;
    Cnet net(pics.pix, 5000);
    QCOMPARE(net.getdamage(), 5000);
    QCOMPARE(net.getMaxDamage(), 5000);
    QVERIFY(!net.isInWater());
    QCOMPARE(net.getPosX(), 0);
    QCOMPARE(net.getPosY(), 0);
    CHitArea a = net.GetHitArea();
    QCOMPARE(a.GetPosX(), 0);
    QCOMPARE(a.GetPosY(), 0);
    QCOMPARE(a.GetWidth(), 37);
    QCOMPARE(a.GetHeight(), 38);

    // A new round restores everything, even after a tear in the water.
    net.setinwater(true);
    // 6000 is more than the 5000 left, so the strength stops at 0 and the water flag stays set;
    // init() then has both to undo, and a new full scale to take over.
    net.minusdamage(6000);
    net.init(30, 40, 3700);
    QCOMPARE(net.getdamage(), 3700);
    QCOMPARE(net.getMaxDamage(), 3700);
    QVERIFY(!net.isInWater());
    QCOMPARE(net.getPosX(), 30);
    QCOMPARE(net.getPosY(), 40);
    QCOMPARE(net.GetHitArea().GetPosX(), 30);
    QCOMPARE(net.GetHitArea().GetPosY(), 40);
}

void TestNet::strength_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("wet");
    QTest::addColumn<Op>("op");
    QTest::addColumn<int>("arg");
    QTest::addColumn<bool>("torn");   // expected result of minusdamage
    QTest::addColumn<int>("after");
    QTest::addColumn<bool>("wetAfter");

    // Subtracting stops at 0 and reports a tear whenever nothing is left, even if nothing was left
    // before: 500 - 900 gives 0 and true, 901 - 900 gives 1 and false. It leaves the water flag
    // alone.
    QTest::newRow("-1 at 2") << 2 << false << MinusOne << 0 << false << 1 << false;
    QTest::newRow("-1 at 1") << 1 << false << MinusOne << 0 << true << 0 << false;
    QTest::newRow("-1 at 0") << 0 << false << MinusOne << 0 << true << 0 << false;
    QTest::newRow("-1 at 1 keeps water flag") << 1 << true << MinusOne << 0 << true << 0 << true;
    QTest::newRow("-900 at 500") << 500 << false << MinusN << 900 << true << 0 << false;
    QTest::newRow("-900 at 900") << 900 << true << MinusN << 900 << true << 0 << true;
    QTest::newRow("-900 at 901") << 901 << false << MinusN << 900 << false << 1 << false;
    QTest::newRow("-900 at 0") << 0 << false << MinusN << 900 << true << 0 << false;
    // Setting differs from subtracting: the value is stored unclamped, so -3 stays -3, and 0 or
    // less takes the net out of the water. The torn column is not read in these rows.
    QTest::newRow("set 0 in water") << 3000 << true << Set << 0 << false << 0 << false;
    QTest::newRow("set -3 in water") << 3000 << true << Set << -3 << false << -3 << false;
    QTest::newRow("set 5 in water") << 3000 << true << Set << 5 << false << 5 << true;
    QTest::newRow("set 5 out of water") << 3000 << false << Set << 5 << false << 5 << false;
}

void TestNet::strength()
{
    QFETCH(int, start);
    QFETCH(bool, wet);
    QFETCH(Op, op);
    QFETCH(int, arg);
    QFETCH(bool, torn);
    QFETCH(int, after);
    QFETCH(bool, wetAfter);

    Pictures pics;
    Cnet net(pics.pix, 5000);
    // Strength goes first, because setting it to 0 or less would clear a water flag set earlier.
    net.setdamage(start);
    net.setinwater(wet);
    switch (op) {
    case MinusOne:
        QCOMPARE(net.minusdamage(), torn);
        break;
    case MinusN:
        QCOMPARE(net.minusdamage(arg), torn);
        break;
    case Set:
        net.setdamage(arg);
        break;
    }
    QCOMPARE(net.getdamage(), after);
    QCOMPARE(net.isInWater(), wetAfter);
    QCOMPARE(net.getMaxDamage(), 5000);
}

void TestNet::hitAreaFollowsPosition()
{
    Pictures pics;
    Cnet net(pics.pix, 5000);
    net.setPos(100, 120);
    QCOMPARE(net.getPosX(), 100);
    QCOMPARE(net.getPosY(), 120);
    CHitArea a = net.GetHitArea();
    QCOMPARE(a.GetPosX(), 100);
    QCOMPARE(a.GetPosY(), 120);
    QCOMPARE(a.GetWidth(), 37);
    QCOMPARE(a.GetHeight(), 38);

    // The copy is the caller's own.
    a.SetBasePos(0, 0);
    QCOMPARE(net.GetHitArea().GetPosX(), 100);

    // 37 x 38 closed: columns 100..137, rows 120..158.
    CHitArea corner(0, 0, 0, 0);
    corner.SetBasePos(137, 158);
    CHitArea hit = net.GetHitArea();
    QCOMPARE(corner.Compare(&hit), int(CHitArea::HIT_INSIDE));
    corner.SetBasePos(138, 158);
    QCOMPARE(corner.Compare(&hit), int(CHitArea::HIT_OUTSIDE));
}

void TestNet::picture_data()
{
    QTest::addColumn<int>("damage");
    QTest::addColumn<bool>("wet");
    QTest::addColumn<QRgb>("expected");
    QTest::newRow("dry") << 5000 << false << Dry;
    QTest::newRow("wet") << 5000 << true << Wet;
    QTest::newRow("wet at 1") << 1 << true << Wet;
    QTest::newRow("torn") << 0 << false << Torn;
    // Torn wins over wet. This state is reachable only by raising the flag after the strength is
    // 0.
    QTest::newRow("torn though flagged wet") << 0 << true << Torn;
    QTest::newRow("negative is torn") << -5 << false << Torn;
}

void TestNet::picture()
{
    QFETCH(int, damage);
    QFETCH(bool, wet);
    QFETCH(QRgb, expected);

    Pictures pics;
    Cnet net(pics.pix, 5000);
    net.setPos(10, 20);
    net.setdamage(damage);
    net.setinwater(wet);
    net.setVisible(false); // not consulted

    QImage img = blank(100, 100);
    {
        QPainter p(&img);
        // Drawn through the base pointer, so the right picture must also appear for callers that
        // know only CSprite.
        CSprite *sprite = &net;
        sprite->draw(&p);
    }
    // At (10, 20) a 53 x 49 picture covers columns 10 to 62 and rows 20 to 68. The two corners
    // must be painted and the pixels just beyond each edge left alone.
    QCOMPARE(img.pixel(10, 20), expected);
    QCOMPARE(img.pixel(62, 68), expected);
    QCOMPARE(img.pixel(63, 68), Background);
    QCOMPARE(img.pixel(62, 69), Background);
    QCOMPARE(img.pixel(9, 20), Background);
    QCOMPARE(img.pixel(10, 19), Background);
}

void TestNet::damageBar_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("damage");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("stripe");
    QTest::addColumn<int>("bar");

    QTest::newRow("full scale") << 5000 << 5000 << 150 << 1 << 150;
    QTest::newRow("full hard scale") << 3700 << 3700 << 150 << 1 << 150;
    QTest::newRow("half") << 5000 << 2500 << 150 << 1 << 75;
    QTest::newRow("99.99 truncates") << 5000 << 3333 << 150 << 1 << 99;
    QTest::newRow("34 of 5000") << 5000 << 34 << 150 << 1 << 1;
    QTest::newRow("33 of 5000") << 5000 << 33 << 150 << 1 << 0;
    QTest::newRow("1 of 5000") << 5000 << 1 << 150 << 1 << 0;
    // Multiplied before dividing: 150 * (4100 / 5000) would give 122.
    QTest::newRow("4100 of 5000") << 5000 << 4100 << 150 << 1 << 123;
    // 150 * 100 / 3700 is 4.05, cut to 4. Rounding to a whole percentage first would give 2% and
    // only 3 pixels.
    QTest::newRow("100 of 3700") << 3700 << 100 << 150 << 1 << 4;
    QTest::newRow("torn") << 3700 << 0 << 150 << 1 << 0;
    QTest::newRow("stripes 3 high") << 5000 << 2500 << 40 << 3 << 20;
    // A full scale of 0 must give an empty bar and no division by zero, whatever the strength.
    QTest::newRow("scale 0") << 0 << 0 << 150 << 1 << 0;
    QTest::newRow("scale 0 with strength") << 0 << 5 << 150 << 1 << 0;
}

void TestNet::damageBar()
{
    QFETCH(int, scale);
    QFETCH(int, damage);
    QFETCH(int, width);
    QFETCH(int, stripe);
    QFETCH(int, bar);

    Pictures pics;
    Cnet net(pics.pix, 5000);
    // init() sets both full scale and strength, so the row's strength has to be set after it.
    net.init(0, 0, scale);
    net.setdamage(damage);

    const int x = 50, y = 10;
    QImage img = blank(240, 60);
    {
        QPainter p(&img);
        net.drawDamageBar(&p, x, y, width, stripe);
    }
    for (int py = 0; py < img.height(); ++py) {
        for (int px = 0; px < img.width(); ++px) {
            QRgb want = Background;
            if (px >= x && px < x + width && py >= y && py < y + 8 * stripe) {
                // Left of the bar's end each stripe has its own colour, the rest is black. With
                // stripes 3 high, row 16 is (16 - 10) / 3 = stripe 2.
                want = px < x + bar ? Stripes[(py - y) / stripe] : qRgb(0, 0, 0);
            }
            if (img.pixel(px, py) != want)
                QFAIL(qPrintable(QString("pixel %1,%2 is %3, expected %4")
                                     .arg(px).arg(py)
                                     .arg(img.pixel(px, py), 8, 16)
                                     .arg(want, 8, 16)));
        }
    }
    // Drawing the gauge changes nothing.
    QCOMPARE(net.getdamage(), damage);
    QCOMPARE(net.getMaxDamage(), scale);
}

QTEST_MAIN(TestNet)
#include "tst_net.moc"
