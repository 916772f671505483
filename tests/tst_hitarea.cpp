/*
 * Checks CHitArea, a rectangle placed by a base point plus an offset, and its Compare, which rates
 * one rectangle against another. The expected results follow from two corners of the calling
 * rectangle, the near one and the far one at position plus size: both within the other gives
 * HIT_INSIDE, one gives HIT_PARTIAL, none gives HIT_OUTSIDE. Borders count as within, and swapping
 * the two rectangles can change the result.
 */
#include <QtTest>

#include "objects/HitArea.h"

namespace {

// With an offset of 0 the base point is the near corner itself.
CHitArea rectAt(int x, int y, int w, int h)
{
    CHitArea r(0, 0, w, h);
    r.SetBasePos(x, y);
    return r;
}

}

class TestHitArea : public QObject
{
    Q_OBJECT
private slots:
    void compare_data();
    void compare();
    void edgesFollowBaseAndOffset();
    void defaultIsZeroSizeAtOrigin();
    void assignmentCopiesBasePoint();
    void compareLeavesBothUntouched();
};

void TestHitArea::compare_data()
{
    QTest::addColumn<QRect>("a"); // x, y, width, height of the tested rectangle
    QTest::addColumn<QRect>("b");
    // QFETCH must name the column's exact type, so the rows cast the enum values to int.
    QTest::addColumn<int>("expected");

    // B spans columns 100..137 and rows 100..138 inclusive.
    const QRect b(100, 100, 37, 38);
    QTest::newRow("equal") << b << b << int(CHitArea::HIT_INSIDE);
    QTest::newRow("strictly inside") << QRect(110, 110, 5, 5) << b << int(CHitArea::HIT_INSIDE);
    QTest::newRow("top-left on far border, far corner out")
        << QRect(137, 138, 5, 5) << b << int(CHitArea::HIT_PARTIAL);
    // Without a size both corners fall on one point, so the result is inside or outside, never
    // partial.
    QTest::newRow("zero-size on far corner") << QRect(137, 138, 0, 0) << b << int(CHitArea::HIT_INSIDE);
    QTest::newRow("zero-size on near corner") << QRect(100, 100, 0, 0) << b << int(CHitArea::HIT_INSIDE);
    QTest::newRow("zero-size one past far x") << QRect(138, 120, 0, 0) << b << int(CHitArea::HIT_OUTSIDE);
    QTest::newRow("zero-size one before left") << QRect(99, 120, 0, 0) << b << int(CHitArea::HIT_OUTSIDE);
    // The far corner is at 110 + 28 = 138, one past B's last column; a width of 27 ends on 137 and
    // still counts as inside.
    QTest::newRow("far x one pixel out") << QRect(110, 110, 28, 10) << b << int(CHitArea::HIT_PARTIAL);
    QTest::newRow("far x exactly on edge") << QRect(110, 110, 27, 10) << b << int(CHitArea::HIT_INSIDE);
    QTest::newRow("far y one pixel out") << QRect(110, 110, 10, 29) << b << int(CHitArea::HIT_PARTIAL);
    QTest::newRow("left one pixel out") << QRect(99, 110, 10, 10) << b << int(CHitArea::HIT_PARTIAL);
    QTest::newRow("top one pixel out") << QRect(110, 99, 10, 10) << b << int(CHitArea::HIT_PARTIAL);
    // A's corners (90, 90) and (150, 150) both miss B, so a rectangle that surrounds B is rated
    // outside.
    QTest::newRow("B inside A") << QRect(90, 90, 60, 60) << b << int(CHitArea::HIT_OUTSIDE);
    // Overlap through A's top-right corner only: neither tested corner is in B.
    QTest::newRow("top-right only") << QRect(90, 130, 20, 20) << b << int(CHitArea::HIT_OUTSIDE);
    QTest::newRow("bottom-left only") << QRect(130, 90, 20, 20) << b << int(CHitArea::HIT_OUTSIDE);
    QTest::newRow("clear away") << QRect(0, 0, 10, 10) << b << int(CHitArea::HIT_OUTSIDE);
    // Negative coordinates compare as signed numbers.
    QTest::newRow("negative B") << QRect(-20, -20, 5, 5) << QRect(-30, -30, 37, 38) << int(CHitArea::HIT_INSIDE);
    QTest::newRow("negative A left of B") << QRect(-5, 10, 10, 10) << b << int(CHitArea::HIT_OUTSIDE);
    // Sizes are not normalised: a negative width puts the far corner left.
    QTest::newRow("negative width far corner inside")
        << QRect(150, 110, -20, 10) << b << int(CHitArea::HIT_PARTIAL);
    QTest::newRow("zero-size B, equal point") << QRect(5, 5, 0, 0) << QRect(5, 5, 0, 0) << int(CHitArea::HIT_INSIDE);
}

void TestHitArea::compare()
{
    QFETCH(QRect, a);
    QFETCH(QRect, b);
    QFETCH(int, expected);
    // QRect only carries the four numbers; its own right() and bottom() are one less than the far
    // edges compared here.
    CHitArea ra = rectAt(a.x(), a.y(), a.width(), a.height());
    CHitArea rb = rectAt(b.x(), b.y(), b.width(), b.height());
    QCOMPARE(ra.Compare(&rb), expected);
}

void TestHitArea::edgesFollowBaseAndOffset()
{
    CHitArea r(6, 7, 12, 9);
    r.SetBasePos(100, -50);
    QCOMPARE(r.GetPosX(), 106);
    QCOMPARE(r.GetPosY(), -43);
    QCOMPARE(r.GetWidth(), 12);
    QCOMPARE(r.GetHeight(), 9);

    // The offset takes part in the comparison, not only the base point.
    CHitArea net(0, 0, 37, 38);
    net.SetBasePos(100, 100);
    CHitArea fish(30, 30, 7, 8); // spans 130..137 x 130..138 at base 100,100
    fish.SetBasePos(100, 100);
    QCOMPARE(fish.Compare(&net), int(CHitArea::HIT_INSIDE));
    // One step right moves the far corner from 137 to 138, past the net's edge, while the near
    // corner at 131 stays within.
    fish.SetBasePos(101, 100);
    QCOMPARE(fish.Compare(&net), int(CHitArea::HIT_PARTIAL));
}

void TestHitArea::defaultIsZeroSizeAtOrigin()
{
    CHitArea r;
    QCOMPARE(r.GetPosX(), 0);
    QCOMPARE(r.GetPosY(), 0);
    QCOMPARE(r.GetWidth(), 0);
    QCOMPARE(r.GetHeight(), 0);
    CHitArea origin = rectAt(0, 0, 0, 0);
    QCOMPARE(r.Compare(&origin), int(CHitArea::HIT_INSIDE));
}

void TestHitArea::assignmentCopiesBasePoint()
{
    CHitArea src(3, 4, 5, 6);
    src.SetBasePos(70, 80);
    // The target starts with a different offset and size, so a value that was not copied would
    // show in the sums 70 + 3 and 80 + 4.
    CHitArea dst(1, 1, 1, 1);
    dst = src;
    QCOMPARE(dst.GetPosX(), 73);
    QCOMPARE(dst.GetPosY(), 84);
    QCOMPARE(dst.GetWidth(), 5);
    QCOMPARE(dst.GetHeight(), 6);
}

void TestHitArea::compareLeavesBothUntouched()
{
    CHitArea a(2, 3, 40, 40);
    // The near corner (97, 98) is outside B and the far corner (137, 138) lies exactly on B's,
    // hence the partial result.
    a.SetBasePos(95, 95);
    CHitArea b = rectAt(100, 100, 37, 38);
    QCOMPARE(a.Compare(&b), int(CHitArea::HIT_PARTIAL));
    QCOMPARE(a.GetPosX(), 97);
    QCOMPARE(a.GetPosY(), 98);
    QCOMPARE(a.GetWidth(), 40);
    QCOMPARE(a.GetHeight(), 40);
    QCOMPARE(b.GetPosX(), 100);
    QCOMPARE(b.GetPosY(), 100);
    QCOMPARE(b.GetWidth(), 37);
    QCOMPARE(b.GetHeight(), 38);
}

QTEST_GUILESS_MAIN(TestHitArea)
#include "tst_hitarea.moc"
