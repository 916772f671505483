#include <QtTest>

#include <ctime>
#include <dlfcn.h>
#include <sys/time.h>

#include "score/stopwatch.h"

// The wall clock of this test program can be set back or forward without
// touching the machine's: the C library's calendar-time calls are replaced
// here by ones that add a shift, as a time sync or a hand-set clock would.
namespace {

time_t g_wallShift = 0;

using ClockGetTime = int (*)(clockid_t, struct timespec *);

ClockGetTime realClockGetTime()
{
    static const auto fn = reinterpret_cast<ClockGetTime>(dlsym(RTLD_NEXT, "clock_gettime"));
    return fn;
}

bool isWallClock(clockid_t id)
{
    return id == CLOCK_REALTIME || id == CLOCK_REALTIME_COARSE;
}

} // namespace

extern "C" int clock_gettime(clockid_t id, struct timespec *ts)
{
    const int r = realClockGetTime()(id, ts);
    if (r == 0 && isWallClock(id))
        ts->tv_sec += g_wallShift;
    return r;
}

extern "C" time_t time(time_t *out)
{
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    if (out)
        *out = ts.tv_sec;
    return ts.tv_sec;
}

extern "C" int gettimeofday(struct timeval *tv, void *)
{
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    tv->tv_sec = ts.tv_sec;
    tv->tv_usec = ts.tv_nsec / 1000;
    return 0;
}

namespace {

// The watch counts whole seconds of the clock since boot, which only runs
// forward.
qint64 steadySecond()
{
    struct timespec ts;
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return ts.tv_sec;
}

} // namespace

class TestStopWatch : public QObject
{
    Q_OBJECT

private slots:
    void split_data();
    void split();
    void sameSecondReadsZero();
    void secondStopKeepsLaterInstant();
    void wallClockChangeDuringRound_data();
    void wallClockChangeDuringRound();
    void pausesAreLeftOut_data();
    void pausesAreLeftOut();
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
        const qint64 before = steadySecond();
        watch.start();
        watch.stop();
        if (steadySecond() == before)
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
    const qint64 firstStop = steadySecond();
    QTRY_VERIFY_WITH_TIMEOUT(steadySecond() > firstStop, 3000);
    watch.stop();
    QVERIFY(watch.getClearTime() > first);
    QVERIFY(watch.getClearTime() <= first + 2);
}

void TestStopWatch::wallClockChangeDuringRound_data()
{
    QTest::addColumn<qint64>("shift");
    QTest::newRow("set back an hour") << qint64(-3600);
    QTest::newRow("set forward a day") << qint64(86400);
    QTest::newRow("set back to 1970") << -qint64(time(nullptr));
    QTest::newRow("set back by a second") << qint64(-1);
}

// A round that takes a moment reads 0 s (1 s if a second turns over),
// whatever happens to the wall clock meanwhile; never a negative time.
void TestStopWatch::wallClockChangeDuringRound()
{
    QFETCH(qint64, shift);
    CStopWatch watch;
    watch.start();
    const time_t wallBefore = time(nullptr);
    g_wallShift = time_t(shift);
    const time_t wallAfter = time(nullptr);
    watch.stop();
    g_wallShift = 0;
    QVERIFY(qAbs(qint64(wallAfter - wallBefore) - shift) <= 1); // the shift took hold
    const int t = watch.getClearTime();
    QVERIFY2(t == 0 || t == 1, qPrintable(QString::number(t)));
    int h = -1, m = -1, s = -1;
    watch.getClearTime(&h, &m, &s);
    QCOMPARE(h, 0);
    QCOMPARE(m, 0);
    QCOMPARE(s, t);
}

void TestStopWatch::pausesAreLeftOut_data()
{
    // Each step is an operation at a second of the staged clock:
    // s start, p pause, r resume, e stop (end).
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("reading");
    QTest::newRow("no pause") << "s10 e25" << 15;
    QTest::newRow("one pause") << "s10 p12 r20 e25" << 7;
    QTest::newRow("pause within a second") << "s10 p12 r12 e25" << 15;
    QTest::newRow("two pauses") << "s0 p5 r65 p70 r3670 e3675" << 15;
    QTest::newRow("pause twice, resume once") << "s0 p5 p9 r10 e20" << 15;
    QTest::newRow("resume without a pause") << "s0 r5 e20" << 20;
    QTest::newRow("stopped while paused") << "s0 p5 e20" << 5;
    QTest::newRow("paused all along") << "s0 p0 r40 e40" << 0;
    QTest::newRow("a new start forgets old pauses") << "s0 p5 r50 s100 e110" << 10;
    QTest::newRow("a pause left open by the last round") << "s0 p5 s100 e110" << 10;
}

// The reading counts the clock's seconds that turned over in play.
void TestStopWatch::pausesAreLeftOut()
{
    QFETCH(QString, steps);
    QFETCH(int, reading);
    CStopWatch watch;
    qint64 now = 0;
    watch.setClock([&now] { return now; });
    for (const QString &step : steps.split(QLatin1Char(' '))) {
        now = step.mid(1).toLongLong();
        switch (step.at(0).toLatin1()) {
        case 's': watch.start(); break;
        case 'p': watch.pause(); break;
        case 'r': watch.resume(); break;
        case 'e': watch.stop(); break;
        }
    }
    QVERIFY(!watch.isPaused());
    QCOMPARE(watch.getClearTime(), reading);
    // A staged reading has no pause in it.
    watch.setInstants(0, 30);
    QCOMPARE(watch.getClearTime(), 30);
}

QTEST_GUILESS_MAIN(TestStopWatch)
#include "tst_stopwatch.moc"
