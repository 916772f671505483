#include "score/ScoreFolder.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "score/ScoreLock.h"

const QString CScoreFolder::Name = QStringLiteral(".vemko");

namespace {

// Opens the folder `name` inside the open folder `parent` when it is the
// player's own. Otherwise returns -1, with errno set, and with *why saying
// what makes it someone else's when that is the reason.
int openOwn(int parent, const QByteArray &name, QString *why)
{
    struct stat entry;
    if (fstatat(parent, name.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return -1;
    const bool isLink = S_ISLNK(entry.st_mode);
    if (isLink && entry.st_uid != geteuid()) {
        *why = QStringLiteral("it is a link of another user's");
        errno = EPERM;
        return -1;
    }
    // A folder that was no link is opened without following one: one put
    // in its place meanwhile makes the open fail.
    const int fd = openat(parent, name.constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC | (isLink ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        const int err = errno;
        close(fd);
        errno = err;
        return -1;
    }
    if (st.st_uid != geteuid())
        *why = isLink ? QStringLiteral("it leads to a folder of another user's")
                      : QStringLiteral("it belongs to another user");
    else if (st.st_mode & (S_IWGRP | S_IWOTH))
        *why = isLink ? QStringLiteral("it leads to a folder that others may write to")
                      : QStringLiteral("others may write to it");
    if (!why->isEmpty()) {
        close(fd);
        errno = EPERM;
        return -1;
    }
    return fd;
}

void say(const QString &line)
{
    qWarning("vemko2: %s", qPrintable(line));
}

} // namespace

CScoreFolder::CScoreFolder() : m_nFd(-1), m_nError(ENOENT), m_bForeign(false) {}

CScoreFolder::CScoreFolder(int fd, const QString &path)
    : m_nFd(fd), m_strPath(path), m_nError(0), m_bForeign(false)
{
}

CScoreFolder::CScoreFolder(const CScoreFolder &other)
    : m_nFd(other.m_nFd >= 0 ? fcntl(other.m_nFd, F_DUPFD_CLOEXEC, 0) : -1),
      m_strPath(other.m_strPath), m_nError(other.m_nError), m_bForeign(other.m_bForeign),
      m_strWhy(other.m_strWhy)
{
    if (other.m_nFd >= 0 && m_nFd < 0)
        m_nError = errno;
}

CScoreFolder &CScoreFolder::operator=(const CScoreFolder &other)
{
    if (this != &other) {
        CScoreFolder copy(other);
        std::swap(m_nFd, copy.m_nFd);
        std::swap(m_strPath, copy.m_strPath);
        std::swap(m_nError, copy.m_nError);
        std::swap(m_bForeign, copy.m_bForeign);
        std::swap(m_strWhy, copy.m_strWhy);
    }
    return *this;
}

CScoreFolder::~CScoreFolder()
{
    if (m_nFd >= 0)
        close(m_nFd);
}

CScoreFolder CScoreFolder::failure(const QString &path, int error, const QString &why)
{
    CScoreFolder none;
    none.m_strPath = path;
    none.m_nError = error;
    none.m_strWhy = why;
    return none;
}

CScoreFolder CScoreFolder::foreign(const QString &path, const QString &why)
{
    CScoreFolder none = failure(path, EPERM, why);
    none.m_bForeign = true;
    return none;
}

QString CScoreFolder::problem() const
{
    if (isOpen())
        return QString();
    const QString why = m_strWhy.isEmpty() ? QString::fromLocal8Bit(strerror(m_nError)) : m_strWhy;
    return m_strPath.isEmpty() ? why : m_strPath + QStringLiteral(": ") + why;
}

CScoreFolder CScoreFolder::choose(const QStringList &fileNames)
{
    const QByteArray name = QFile::encodeName(Name);
    const QString workPath = QDir::current().absoluteFilePath(Name);
    QString passedOver;
    // The folders .vemko is made in are only passed through: they need not
    // be readable.
    const int work = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (work >= 0) {
        // Only the player may write in it; the umask can only take more
        // away.
        mkdirat(work, name.constData(), 0755);
        QString why;
        const int fd = openOwn(work, name, &why);
        close(work);
        if (fd >= 0 && canHoldTables(fd, fileNames))
            return CScoreFolder(fd, workPath);
        if (fd >= 0)
            close(fd);
        if (!why.isEmpty())
            passedOver = QStringLiteral("not using ") + workPath + QStringLiteral(": ") + why;
    }

    CScoreFolder chosen;
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty()) {
        chosen = failure(QString(), ENOENT, QStringLiteral("HOME is not set"));
    } else {
        const QString homePath = QDir(home).absoluteFilePath(Name);
        const int homeFd = ::open(QFile::encodeName(home).constData(),
                                  O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (homeFd < 0) {
            chosen = failure(homePath, errno, QString());
        } else {
            const int made = mkdirat(homeFd, name.constData(), 0755) == 0 ? 0 : errno;
            QString why;
            const int fd = openOwn(homeFd, name, &why);
            int err = errno;
            close(homeFd);
            // A folder that could not be made says why it could not.
            if (err == ENOENT && made != 0 && made != EEXIST)
                err = made;
            if (fd >= 0)
                chosen = CScoreFolder(fd, homePath);
            else
                chosen = why.isEmpty() ? failure(homePath, err, why) : foreign(homePath, why);
        }
    }

    // Started at home, the same folder is not said twice.
    if (!passedOver.isEmpty() && (chosen.isOpen() || chosen.path() != workPath))
        say(chosen.isOpen() ? passedOver + QStringLiteral("; the best times are kept in ")
                                  + chosen.path()
                            : passedOver);
    if (!chosen.isOpen())
        say(QStringLiteral("the best times cannot be kept: ") + chosen.problem());
    return chosen;
}

CScoreFolder CScoreFolder::open(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd >= 0 ? CScoreFolder(fd, path) : failure(path, errno, QString());
}

// A folder the game may create files in, or one that already holds a table
// it may rewrite in place: the player's own scores stay where they are.
bool CScoreFolder::canHoldTables(int fd, const QStringList &fileNames)
{
    if (faccessat(fd, ".", W_OK, AT_EACCESS) == 0)
        return true;
    for (const QString &fileName : fileNames) {
        const QByteArray file = QFile::encodeName(fileName);
        struct stat st;
        if (fstatat(fd, file.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
            && faccessat(fd, file.constData(), W_OK, AT_EACCESS) == 0)
            return true;
    }
    return false;
}

namespace {

const char TemporaryLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int TemporaryLength = 6;

} // namespace

QByteArray CScoreFolder::temporaryName(const QByteArray &fileName)
{
    QByteArray name = fileName + '.';
    for (int i = 0; i < TemporaryLength; ++i)
        name += TemporaryLetters[QRandomGenerator::global()->bounded(int(sizeof TemporaryLetters) - 1)];
    return name;
}

bool CScoreFolder::isTemporaryOf(const QByteArray &name, const QByteArray &fileName)
{
    if (name.size() != fileName.size() + 1 + TemporaryLength || !name.startsWith(fileName)
        || name.at(fileName.size()) != '.')
        return false;
    for (qsizetype i = fileName.size() + 1; i < name.size(); ++i) {
        if (!memchr(TemporaryLetters, name.at(i), sizeof TemporaryLetters - 1))
            return false;
    }
    return true;
}

int CScoreFolder::removeLeftovers(const QStringList &fileNames) const
{
    if (!isOpen())
        return 0;
    // A listing of its own, so that this folder's descriptor stays as it is.
    const int listFd = openat(m_nFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = listFd >= 0 ? fdopendir(listFd) : nullptr;
    if (!dir) {
        if (listFd >= 0)
            close(listFd);
        return 0;
    }
    QList<QByteArray> matching;
    while (const dirent *entry = readdir(dir)) {
        const QByteArray name(entry->d_name);
        for (const QString &fileName : fileNames) {
            if (isTemporaryOf(name, QFile::encodeName(fileName))) {
                matching << name;
                break;
            }
        }
    }
    closedir(dir);
    if (matching.isEmpty())
        return 0;

    const CScoreLock lock(*this, 0);
    if (!lock.isLocked())
        return 0; // another copy may be saving; the files wait for the next start
    int removed = 0;
    for (const QByteArray &name : matching) {
        // Only a plain file of the player's own: a link, or anything of
        // another user's that bears the name, is not a leftover of ours.
        struct stat st;
        if (fstatat(m_nFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
            && st.st_uid == geteuid() && unlinkat(m_nFd, name.constData(), 0) == 0)
            ++removed;
    }
    return removed;
}
