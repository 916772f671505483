#include "score/stopwatch.h"

#include <chrono>
#include <ctime>
#include <utility>

namespace {

// Whole seconds on a clock that only runs forward and that no time sync or
// hand-set clock moves. On Linux that is CLOCK_BOOTTIME, which, like the
// calendar, goes on counting while the machine is suspended, so a round
// that spans a suspend takes as long as it did before; elsewhere the
// standard steady clock. Like the calendar's seconds, each instant is
// counted down to its second, so a reading is the number of second
// boundaries the round crossed.
qint64 monotonicSeconds()
{
#ifdef CLOCK_BOOTTIME
    struct timespec ts;
    if (clock_gettime(CLOCK_BOOTTIME, &ts) == 0)
        return ts.tv_sec;
#endif
    using namespace std::chrono;
    return duration_cast<seconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// A watch that has never run reads 0 s.
CStopWatch::CStopWatch()
    : m_tStart(0), m_tStop(0), m_tPaused(0), m_tPauseStart(0), m_bPaused(false)
{
}

qint64 CStopWatch::now() const
{
    return m_Clock ? m_Clock() : monotonicSeconds();
}

void CStopWatch::start()
{
    m_tStart = now();
    m_tPaused = 0;
    m_bPaused = false;
}

void CStopWatch::stop()
{
    resume();
    m_tStop = now();
}

// Every second that turns over during a round turns over either in play or
// in a pause, so taking the paused ones out leaves exactly those in play;
// a reading can never go below 0.
void CStopWatch::pause()
{
    if (m_bPaused)
        return;
    m_bPaused = true;
    m_tPauseStart = now();
}

void CStopWatch::resume()
{
    if (!m_bPaused)
        return;
    m_bPaused = false;
    m_tPaused += now() - m_tPauseStart;
}

int CStopWatch::getClearTime()
{
    return static_cast<int>(m_tStop - m_tStart - m_tPaused);
}

void CStopWatch::getClearTime(int *hours, int *minutes, int *seconds)
{
    const int d = getClearTime();
    *hours = d / 3600;
    *minutes = (d / 60) % 60;
    *seconds = d % 60;
}

void CStopWatch::setInstants(qint64 start, qint64 stop)
{
    m_tStart = start;
    m_tStop = stop;
    m_tPaused = 0;
    m_bPaused = false;
}

void CStopWatch::setClock(std::function<qint64()> clock)
{
    m_Clock = std::move(clock);
}
