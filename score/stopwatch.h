#ifndef STOPWATCH_H
#define STOPWATCH_H

#include <QtGlobal>

#include <functional>

// Times a round in whole seconds. There is no running flag: start and stop
// record instants, and a reading is their difference, less the time the
// round spent paused.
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

    // A pause takes out of the reading the seconds of the clock that turn
    // over between pause and resume, so that a reading counts the seconds
    // that turned over while the round was in play. Pausing twice, or
    // resuming a watch that is not paused, changes nothing; stopping a
    // paused watch ends the pause at that instant.
    void pause();
    void resume();
    bool isPaused() const { return m_bPaused; }

    int getClearTime();
    void getClearTime(int *hours, int *minutes, int *seconds);

    // Sets both instants at once, with no time paused, so tools and tests
    // can stage a reading without waiting for the clock.
    void setInstants(qint64 start, qint64 stop);

    // The clock the instants are read from, in whole seconds; an empty
    // function goes back to the monotonic clock. For tests that stage a
    // round with pauses.
    void setClock(std::function<qint64()> clock);

private:
    qint64 now() const;

    qint64 m_tStart;
    qint64 m_tStop;
    // Seconds taken out by the pauses since start, and when the pause in
    // progress began.
    qint64 m_tPaused;
    qint64 m_tPauseStart;
    bool m_bPaused;
    std::function<qint64()> m_Clock;
};

#endif
