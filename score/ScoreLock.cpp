#include "score/ScoreLock.h"

#include <QFile>

#include <sys/stat.h>

CScoreLock::CScoreLock(const QString &folder)
    : m_lock(lockFileName(folder))
{
    // QLockFile reads a lock it did not make to see whether it is stale;
    // a FIFO put in its place would block that read for ever.
    struct stat st;
    const QByteArray path = QFile::encodeName(lockFileName(folder));
    if (lstat(path.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return;
    // A copy that died holding the lock leaves its file behind; QLockFile
    // sees that its process is gone and takes the lock over at once.
    m_lock.tryLock(WaitMs);
}

CScoreLock::~CScoreLock()
{
    if (m_lock.isLocked())
        m_lock.unlock();
}

bool CScoreLock::isLocked() const
{
    return m_lock.isLocked();
}

QString CScoreLock::lockFileName(const QString &folder)
{
    return folder + QStringLiteral("/vemko.lock");
}
