#include "score/ScoreMng.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "score/Score.h"
#include "score/ScoreLock.h"

CScoreMng::CScoreMng(QString fileName)
    : m_strFileName(fileName), m_nVersion(1), m_bOrder(true),
      m_Name(QFile::encodeName(QFileInfo(fileName).fileName())), m_bFolderGiven(false),
      m_nSaveError(0)
{
    for (CScore *&slot : m_pScore)
        slot = nullptr;
}

CScoreMng::CScoreMng(const CScoreFolder &folder, QString name)
    : m_strFileName(folder.path() + QLatin1Char('/') + name), m_nVersion(1), m_bOrder(true),
      m_Folder(folder), m_Name(QFile::encodeName(name)), m_bFolderGiven(true), m_nSaveError(0)
{
    for (CScore *&slot : m_pScore)
        slot = nullptr;
}

CScoreMng::~CScoreMng()
{
    InitHiScore();
}

void CScoreMng::SetOrder(bool order)
{
    m_bOrder = order;
}

// Strict: equal scores never beat each other, so the earlier one stays above.
bool CScoreMng::beats(int score, int other) const
{
    return m_bOrder ? score > other : score < other;
}

bool CScoreMng::IsRankIn(int score)
{
    for (CScore *entry : m_pScore) {
        if (entry && beats(score, entry->GetScore()))
            return true;
    }
    return false;
}

bool CScoreMng::RegistHiScore(QString name, int score)
{
    CScore *old[MaxRank];
    for (int i = 0; i < MaxRank; ++i) {
        old[i] = m_pScore[i];
        m_pScore[i] = nullptr;
    }

    for (int i = 0; i < MaxRank; ++i) {
        CScore *e = old[i];
        if (e && !beats(score, e->GetScore())) {
            m_pScore[i] = e;
            continue;
        }
        CScore *entry = new CScore;
        entry->SetName(name);
        entry->SetScore(score);
        m_pScore[i] = entry;
        if (e) {
            // Everything from here down moves one place; the last drops off.
            for (int j = i; j < MaxRank - 1; ++j)
                m_pScore[j + 1] = old[j];
            delete old[MaxRank - 1];
        }
        break;
    }
    return true;
}

bool CScoreMng::GetHiScore(int rank, QString *name, int *score)
{
    if (rank < 1 || rank > MaxRank || !m_pScore[rank - 1])
        return false;
    *name = m_pScore[rank - 1]->GetName();
    *score = m_pScore[rank - 1]->GetScore();
    return true;
}

int CScoreMng::GetHiScore(int rank)
{
    if (rank < 1 || rank > MaxRank || !m_pScore[rank - 1])
        return 0;
    return m_pScore[rank - 1]->GetScore();
}

void CScoreMng::InitHiScore()
{
    for (CScore *&slot : m_pScore) {
        delete slot;
        slot = nullptr;
    }
}

namespace {

bool writeAll(int fd, const char *data, qint64 size, qint64 *written)
{
    *written = 0;
    while (*written < size) {
        const ssize_t n = pwrite(fd, data + *written, size_t(size - *written), *written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        *written += n;
    }
    return true;
}

qint64 readAt(int fd, char *data, qint64 size)
{
    qint64 got = 0;
    while (got < size) {
        const ssize_t n = pread(fd, data + got, size_t(size - got), got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    return got;
}

} // namespace

bool CScoreMng::openFolder()
{
    if (!m_bFolderGiven)
        m_Folder = CScoreFolder::open(QFileInfo(m_strFileName).path());
    return m_Folder.isOpen();
}

bool CScoreMng::kept()
{
    m_nSaveError = 0;
    return true;
}

bool CScoreMng::failed(int error)
{
    m_nSaveError = error ? error : EIO;
    return false;
}

CScoreMng::SAVE_FAILURE CScoreMng::GetSaveFailure() const
{
    if (m_nSaveError == 0)
        return SAVE_KEPT;
    if (!m_Folder.isOpen() && m_Folder.isForeign())
        return SAVE_NOT_OWN_FOLDER;
    switch (m_nSaveError) {
    case ENOENT:
    case ENOTDIR:
        return SAVE_NO_FOLDER;
    case EACCES:
    case EPERM:
    case EROFS:
        return SAVE_READ_ONLY;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return SAVE_DISK_FULL;
    default:
        return SAVE_WRITE_ERROR;
    }
}

QString CScoreMng::GetSaveError() const
{
    if (m_nSaveError == 0)
        return QString();
    if (!m_Folder.isOpen())
        return m_Folder.problem();
    return m_strFileName + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(m_nSaveError));
}

bool CScoreMng::SaveHiScore()
{
    if (!openFolder())
        return failed(m_Folder.error());
    const CScoreLock lock(m_Folder);
    return writeFile(fileBytes());
}

// The old file is replaced only by a complete new one: the bytes go to a
// temporary file beside it, which reaches the disk before it is renamed
// over the old one. Everything happens inside the open folder and follows
// no link: a link in the table's place is replaced, not what it points at,
// and so is a FIFO or device node; a folder there stays.
bool CScoreMng::writeFile(const QByteArray &bytes)
{
    const int dir = m_Folder.fd();
    struct stat old;
    const bool exists = fstatat(dir, m_Name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    const bool regular = exists && S_ISREG(old.st_mode);
    // Its owner took every write permission away: leave it alone, whoever
    // plays, root included.
    if (regular && (old.st_mode & 0222) == 0)
        return failed(EACCES);
    if (exists && S_ISDIR(old.st_mode))
        return failed(EISDIR);

    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = CScoreFolder::temporaryName(m_Name);
        fd = openat(dir, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int error = errno;
        // In a folder that takes no new file a regular table is written in
        // place instead, and nothing else is.
        if (regular && (error == EACCES || error == EPERM))
            return writeInPlace(bytes);
        return failed(error);
    }
    // The new table keeps the old one's permissions.
    if (regular)
        fchmod(fd, old.st_mode & 0777);
    qint64 written = 0;
    bool ok = writeAll(fd, bytes.constData(), bytes.size(), &written) && fsync(fd) == 0;
    int error = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && renameat(dir, temp.constData(), dir, m_Name.constData()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        unlinkat(dir, temp.constData(), 0);
        return failed(error);
    }
    // The rename reaches the disk with the folder. The new table is in
    // place whatever this says.
    fsync(dir);
    return kept();
}

// The table has a fixed size, so it is overwritten where it stands and never
// cut: a reader sees no short file at any moment, and none sees the bytes
// change, for the table's own lock is held meanwhile. What the write covers
// is read first and put back should the write fail partway, so that a full
// disk or a size limit leaves the old table; the result is read back.
bool CScoreMng::writeInPlace(const QByteArray &bytes)
{
    const int fd = openat(m_Folder.fd(), m_Name.constData(),
                          O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return failed(errno);
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return failed(EACCES);
    }
    bool ok;
    int error;
    {
        const CScoreLock lock(fd, CScoreLock::EXCLUSIVE);
        QByteArray old(bytes.size(), Qt::Uninitialized);
        old.resize(readAt(fd, old.data(), old.size()));
        qint64 written = 0;
        ok = writeAll(fd, bytes.constData(), bytes.size(), &written) && fsync(fd) == 0;
        error = errno;
        if (!ok) {
            qint64 restored = 0;
            writeAll(fd, old.constData(), qMin<qint64>(written, old.size()), &restored);
            if (written > st.st_size)
                (void)!ftruncate(fd, st.st_size);
            fsync(fd);
        }
    }
    if (ok) {
        QByteArray back(bytes.size(), Qt::Uninitialized);
        ok = readAt(fd, back.data(), back.size()) == back.size() && back == bytes;
        error = EIO;
    }
    close(fd);
    return ok ? kept() : failed(error);
}

bool CScoreMng::StoreHiScore(QString name, int score)
{
    if (!openFolder())
        return failed(m_Folder.error());
    const CScoreLock lock(m_Folder);
    // A file that is missing or does not load whole gives nothing better
    // than the table already in memory, which then stays.
    CScoreMng now(m_Folder, QFile::decodeName(m_Name));
    now.SetOrder(m_bOrder);
    if (now.loadFile())
        takeEntriesOf(now);
    now.copyEntriesOf(*this);
    now.RegistHiScore(name, score);
    if (!writeFile(now.fileBytes()))
        return false;
    takeEntriesOf(now);
    return true;
}

void CScoreMng::takeEntriesOf(CScoreMng &other)
{
    InitHiScore();
    for (int i = 0; i < MaxRank; ++i) {
        m_pScore[i] = other.m_pScore[i];
        other.m_pScore[i] = nullptr;
    }
}

void CScoreMng::copyEntriesOf(const CScoreMng &other)
{
    InitHiScore();
    for (int i = 0; i < MaxRank; ++i) {
        if (CScore *entry = other.m_pScore[i]) {
            m_pScore[i] = new CScore;
            m_pScore[i]->SetName(entry->GetName());
            m_pScore[i]->SetScore(entry->GetScore());
        }
    }
}

// The version and one record per occupied slot. A table with empty slots
// (the game never saves one) gives a shorter file, which loads back as the
// records it has and a failure, rather than inventing entries.
QByteArray CScoreMng::fileBytes()
{
    QByteArray data;
    data.reserve(FileBytes);
    char word[4];
    qToLittleEndian<qint32>(m_nVersion, word);
    data.append(word, 4);

    for (CScore *entry : m_pScore) {
        if (!entry)
            break;
        char name[NameBytes] = {};
        const QString text = entry->GetName().left(NameLength);
        for (int k = 0; k < text.size(); ++k) {
            const char16_t code = text.at(k).unicode();
            name[k] = code <= 0xFF ? static_cast<char>(code) : 0;
        }
        data.append(name, NameBytes);
        qToLittleEndian<qint32>(entry->GetScore(), word);
        data.append(word, 4);
    }
    return data;
}

bool CScoreMng::Save(QIODevice *file)
{
    const QByteArray data = fileBytes();
    return file->write(data) == data.size();
}

bool CScoreMng::DownLoadHiScore()
{
    return openFolder() && loadFile();
}

bool CScoreMng::loadFile()
{
    QByteArray records;
    if (!readRecords(&records))
        return false;
    QBuffer in(&records);
    in.open(QIODevice::ReadOnly);
    return Load(&in) == 0;
}

// The records after the version. A copy that rewrites the file in place
// holds the table's lock meanwhile; where that lock is not to be had (held
// by someone else, a file system without it), the records count only once
// two reads in a row agree.
bool CScoreMng::readRecords(QByteArray *records)
{
    QFile file;
    if (!OpenDataFile(&file))
        return false;
    const CScoreLock lock(file.handle(), CScoreLock::SHARED);
    constexpr qint64 Size = FileBytes - 4;
    QByteArray last;
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (!file.seek(4))
            return false;
        const QByteArray now = file.read(Size);
        if (attempt > 0 && now == last) {
            *records = now;
            return true;
        }
        last = now;
    }
    return false;
}

// Only a regular file is read (through a link, too): a FIFO would block the
// start for ever, and a device or socket is no table. The type is checked
// before the open, so that no device is opened at all, and again on the
// open descriptor, in case the file was swapped in between; O_NONBLOCK keeps
// even that open of a swapped-in FIFO from waiting for a writer.
bool CScoreMng::OpenDataFile(QFile *file)
{
    if (!m_Folder.isOpen())
        return false;
    const int dir = m_Folder.fd();
    struct stat st;
    if (fstatat(dir, m_Name.constData(), &st, 0) != 0 || !S_ISREG(st.st_mode))
        return false;
    const int fd = openat(dir, m_Name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Unbuffered: every read goes to the file, none is answered from a
    // buffer of an earlier one.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)
        || !file->open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered,
                       QFileDevice::AutoCloseHandle)) {
        close(fd);
        return false;
    }
    char word[4];
    if (file->read(word, 4) != 4 || qFromLittleEndian<qint32>(word) != m_nVersion) {
        file->close();
        return false;
    }
    return true;
}

int CScoreMng::Load(QIODevice *file)
{
    for (int i = 0; i < MaxRank; ++i) {
        char record[RecordBytes];
        if (file->read(record, RecordBytes) != RecordBytes)
            return -1;
        // The name ends at the first 0 byte, and at the seventh at the latest.
        record[NameBytes - 1] = 0;
        const QString name = QString::fromLatin1(
            record, static_cast<qsizetype>(qstrnlen(record, NameBytes)));
        RegistHiScore(name, qFromLittleEndian<qint32>(record + NameBytes));
    }
    return 0;
}
