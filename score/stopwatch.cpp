#include "score/stopwatch.h"

// A watch that has never run reads 0 s.
CStopWatch::CStopWatch()
    : m_tStart(0), m_tStop(0)
{
}

void CStopWatch::start()
{
    m_tStart = time(nullptr);
}

void CStopWatch::stop()
{
    m_tStop = time(nullptr);
}

int CStopWatch::getClearTime()
{
    return static_cast<int>(m_tStop - m_tStart);
}

void CStopWatch::getClearTime(int *hours, int *minutes, int *seconds)
{
    const int d = getClearTime();
    *hours = d / 3600;
    *minutes = (d / 60) % 60;
    *seconds = d % 60;
}

void CStopWatch::setInstants(time_t start, time_t stop)
{
    m_tStart = start;
    m_tStop = stop;
}
