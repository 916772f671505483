#ifndef STOPWATCH_H
#define STOPWATCH_H

#include <ctime>

// Times a round in whole seconds of calendar time. There is no running
// flag: start and stop record instants, and a reading is their difference.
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
    void setInstants(time_t start, time_t stop);

private:
    time_t m_tStart;
    time_t m_tStop;
};

#endif
