#include <QtTest>

#include <ctime>

#include "score/stopwatch.h"

class TestStopWatch : public QObject
{
    Q_OBJECT

private slots:
    void split_data();
    void split();
    void sameSecondReadsZero();
    void secondStopKeepsLaterInstant();
};

void TestStopWatch::split_data()
{
    QTest::addColumn<int>("elapsed");
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");
    QTest::newRow("0") << 0 << 0 << 0 << 0;
    QTest::newRow("59") << 59 << 0 << 0 << 59;
    QTest::newRow("60") << 60 << 0 << 1 << 0;
    QTest::newRow("3599") << 3599 << 0 << 59 << 59;
    QTest::newRow("3600") << 3600 << 1 << 0 << 0;
    QTest::newRow("3725") << 3725 << 1 << 2 << 5;
    QTest::newRow("90061") << 90061 << 25 << 1 << 1;
}

void TestStopWatch::split()
{
    QFETCH(int, elapsed);
    QFETCH(int, hours);
    QFETCH(int, minutes);
    QFETCH(int, seconds);
    CStopWatch watch;
    const time_t start = 1700000000;
    watch.setInstants(start, start + elapsed);
    QCOMPARE(watch.getClearTime(), elapsed);
    int h = -1, m = -1, s = -1;
    watch.getClearTime(&h, &m, &s);
    QCOMPARE(h, hours);
    QCOMPARE(m, minutes);
    QCOMPARE(s, seconds);
}

void TestStopWatch::sameSecondReadsZero()
{
    CStopWatch watch;
    // Retry if the calendar second turns over between start and stop.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const time_t before = time(nullptr);
        watch.start();
        watch.stop();
        if (time(nullptr) == before)
            break;
    }
    QCOMPARE(watch.getClearTime(), 0);
    int h = -1, m = -1, s = -1;
    watch.getClearTime(&h, &m, &s);
    QCOMPARE(h, 0);
    QCOMPARE(m, 0);
    QCOMPARE(s, 0);
}

void TestStopWatch::secondStopKeepsLaterInstant()
{
    CStopWatch watch;
    watch.start();
    watch.stop();
    const int first = watch.getClearTime();
    const time_t firstStop = time(nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(time(nullptr) > firstStop, 3000);
    watch.stop();
    QVERIFY(watch.getClearTime() > first);
    QVERIFY(watch.getClearTime() <= first + 2);
}

QTEST_GUILESS_MAIN(TestStopWatch)
#include "tst_stopwatch.moc"
