#ifndef SCORELOCK_H
#define SCORELOCK_H

#include <QByteArray>

class CScoreFolder;

// Held while a table file is read or changed, so that running copies of the
// game take turns: one copy's re-read, register and save never interleave
// with another's, and a load never meets a table half rewritten in place.
// Taken in the constructor, released in the destructor.
//
// It is a kernel lock (flock) on the file "scores.lock" in the score folder:
// it goes with the process that held it, however that process ends, so no
// lock is ever left behind. Only a plain file of the player's own is used,
// never through a link, so that no one else can hold the player's lock.
//
// The lock only orders the copies; it never stops a save. Where it cannot be
// had (a folder that takes no new file and has no lock file yet, a lock file
// of someone else's, a file system without such locks) the caller goes on
// at once without it; where a copy holds it for longer than WaitMs (a copy
// stopped in the middle of a store) the caller goes on after that.
class CScoreLock
{
public:
    enum KIND { SHARED, EXCLUSIVE };

    static constexpr int WaitMs = 5000;
    static const QByteArray FileName;

    // A shared lock is for reading and never makes the lock file; an
    // exclusive one makes it when it is missing.
    CScoreLock(const CScoreFolder &folder, KIND kind, int waitMs = WaitMs);
    ~CScoreLock();

    CScoreLock(const CScoreLock &) = delete;
    CScoreLock &operator=(const CScoreLock &) = delete;

    bool isLocked() const { return m_nFd >= 0; }
    // Whether another copy held the lock when it was first asked for.
    bool hadToWait() const { return m_bWaited; }

private:
    int m_nFd;
    bool m_bWaited;
};

#endif
