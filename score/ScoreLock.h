#ifndef SCORELOCK_H
#define SCORELOCK_H

#include <QByteArray>

class CScoreFolder;

// Kernel locks (flock) that keep running copies of the game from getting in
// each other's way. A kernel lock goes with the process that held it,
// however that process ends, so none is ever left behind. Taken in the
// constructor, released in the destructor.
//
// The score lock of a folder is held while a name is stored: one copy's
// re-read, register and save never interleave with another's. It is a lock
// on the file "scores.lock" in the folder; only a plain file of the
// player's own is used, never through a link, so that no one else can hold
// the player's lock.
//
// A table's own lock is held while the table is rewritten in place and
// while it is read, so that no read meets half a rewrite.
//
// The locks only order the copies; they never stop a save or a load. Where
// one cannot be had (a folder that takes no new file and has no lock file
// yet, a lock file of someone else's, a file system without such locks)
// the caller goes on at once without it; where it is held for longer than
// the wait (a copy stopped in the middle of a store, someone else holding a
// table's lock) the caller goes on after that.
class CScoreLock
{
public:
    enum KIND { SHARED, EXCLUSIVE };

    // Copies hold the score lock for a store, about a millisecond on a
    // quiet disk; only a stopped copy holds it for seconds.
    static constexpr int WaitMs = 5000;
    // A table is rewritten in place in a moment; whoever holds its lock for
    // longer is no copy of the game at work.
    static constexpr int TableWaitMs = 100;
    static const QByteArray FileName;

    // The folder's score lock, exclusive; the lock file is made when it is
    // missing.
    explicit CScoreLock(const CScoreFolder &folder, int waitMs = WaitMs);
    // The lock of a table's open file, which stays the caller's.
    CScoreLock(int fileFd, KIND kind, int waitMs = TableWaitMs);
    ~CScoreLock();

    CScoreLock(const CScoreLock &) = delete;
    CScoreLock &operator=(const CScoreLock &) = delete;

    bool isLocked() const { return m_nFd >= 0; }
    // Whether someone held the lock when it was first asked for.
    bool hadToWait() const { return m_bWaited; }

private:
    bool take(int fd, int operation, int waitMs);

    int m_nFd;
    bool m_bOwnsFd;
    bool m_bWaited;
};

#endif
