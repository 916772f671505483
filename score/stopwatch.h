#ifndef STOPWATCH_H
#define STOPWATCH_H

#include <QtGlobal>

// Times a round in whole seconds. There is no running flag: start and stop
// record instants, and a reading is their difference.
//
// The instants are whole seconds of a monotonic clock, not of the calendar:
// a time sync or a hand-set clock during a round cannot change a clear time,
// nor make it negative.
class CStopWatch
{
public:
    CStopWatch();

    void start();
    void stop();

    int getClearTime();
    void getClearTime(int *hours, int *minutes, int *seconds);

    // Sets both instants at once, so tools and tests can stage a reading
    // without waiting for the clock.
    void setInstants(qint64 start, qint64 stop);

private:
    qint64 m_tStart;
    qint64 m_tStop;
};

#endif
