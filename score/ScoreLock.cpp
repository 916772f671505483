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

CScoreLock::CScoreLock(const CScoreFolder &folder, KIND kind, int waitMs)
    : m_nFd(-1), m_bWaited(false)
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
    int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (kind == EXCLUSIVE)
        flags |= O_CREAT;
    const int fd = openat(folder.fd(), FileName.constData(), flags, 0600);
    if (fd < 0)
        return;
    // Anyone who may open a lock file may hold it for ever.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        close(fd);
        return;
    }

    // Copies hold the lock for about a millisecond: ask again soon, then
    // less and less often.
    const int operation = kind == EXCLUSIVE ? LOCK_EX : LOCK_SH;
    QElapsedTimer clock;
    clock.start();
    useconds_t pauseUs = 50;
    while (flock(fd, operation | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK || clock.elapsed() >= waitMs) {
            close(fd);
            return;
        }
        m_bWaited = true;
        usleep(pauseUs);
        pauseUs = std::min<useconds_t>(2 * pauseUs, 500);
    }
    m_nFd = fd;
}

CScoreLock::~CScoreLock()
{
    // Closing the file releases the lock.
    if (m_nFd >= 0)
        close(m_nFd);
}
