#include "score/ScoreLock.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "score/ScoreFolder.h"

const QByteArray CScoreLock::FileName = QByteArrayLiteral("scores.lock");

CScoreLock::CScoreLock(const CScoreFolder &folder, int waitMs)
    : m_nFd(-1), m_bOwnsFd(true), m_bWaited(false)
{
    if (!folder.isOpen())
        return;
    // Something else by that name is no lock, and opening a device can do
    // more than open it.
    struct stat st;
    if (fstatat(folder.fd(), FileName.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
        && !S_ISREG(st.st_mode))
        return;
    // Read-only is enough for flock, so a lock file can be used in a folder
    // that takes no new file.
    const int fd = openat(folder.fd(), FileName.constData(),
                          O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                          0600);
    if (fd < 0)
        return;
    // Anyone who may open a lock file may hold it for ever.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()
        || !take(fd, LOCK_EX, waitMs))
        close(fd);
}

CScoreLock::CScoreLock(int fileFd, KIND kind, int waitMs)
    : m_nFd(-1), m_bOwnsFd(false), m_bWaited(false)
{
    if (fileFd >= 0)
        take(fileFd, kind == EXCLUSIVE ? LOCK_EX : LOCK_SH, waitMs);
}

// Asks again soon, then less and less often.
bool CScoreLock::take(int fd, int operation, int waitMs)
{
    QElapsedTimer clock;
    clock.start();
    useconds_t pauseUs = 50;
    while (flock(fd, operation | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK || clock.elapsed() >= waitMs)
            return false;
        m_bWaited = true;
        usleep(pauseUs);
        pauseUs = std::min<useconds_t>(2 * pauseUs, 500);
    }
    m_nFd = fd;
    return true;
}

CScoreLock::~CScoreLock()
{
    if (m_nFd < 0)
        return;
    // Closing the lock's own file releases the lock.
    if (m_bOwnsFd)
        close(m_nFd);
    else
        flock(m_nFd, LOCK_UN);
}
