#ifndef SCORELOCK_H
#define SCORELOCK_H

#include <QLockFile>
#include <QString>

// Held while the score folder is changed, so that two running copies of the
// game take turns: one copy's re-read, register and save never interleave
// with the other's. Taken in the constructor, released in the destructor.
//
// The lock only orders the copies; it never stops a save. Where it cannot be
// had (a folder that takes no new file, a copy that holds it for too long,
// something else in its place) the caller goes on without it: losing the
// player's name would be worse than the small chance of a clash.
class CScoreLock
{
public:
    static constexpr int WaitMs = 2000;

    explicit CScoreLock(const QString &folder);
    ~CScoreLock();

    CScoreLock(const CScoreLock &) = delete;
    CScoreLock &operator=(const CScoreLock &) = delete;

    bool isLocked() const;

    static QString lockFileName(const QString &folder);

private:
    QLockFile m_lock;
};

#endif
