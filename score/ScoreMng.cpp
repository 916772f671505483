#include "score/ScoreMng.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "score/Score.h"
#include "score/ScoreLock.h"

CScoreMng::CScoreMng(QString fileName)
    : m_strFileName(fileName), m_nVersion(1), m_bOrder(true)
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

// The old file is replaced only by a complete new one: the bytes go to a
// temporary file that is renamed over it on commit. Unbuffered, so that a
// short write shows up in the byte count instead of being lost in a flush.
// Only the table's own file is ever written: not what a link points at, not
// a FIFO or device, and in place only as the last resort of a folder that
// takes no new file.
bool CScoreMng::SaveHiScore()
{
    const QByteArray path = QFile::encodeName(m_strFileName);
    struct stat before;
    bool regular = false;
    QByteArray linkTarget;
    if (lstat(path.constData(), &before) == 0) {
        if (S_ISLNK(before.st_mode)) {
            // The table replaces the link itself, as a remove-then-create
            // save would; QSaveFile would follow it and replace whatever it
            // points at. Should the save fail, the link is put back.
            char target[4096];
            const ssize_t n = readlink(path.constData(), target, sizeof target);
            if (n <= 0 || size_t(n) >= sizeof target || unlink(path.constData()) != 0)
                return false;
            linkTarget = QByteArray(target, n);
        } else if (S_ISREG(before.st_mode)) {
            // Its owner took every write permission away: leave it alone,
            // whoever plays, root included.
            if ((before.st_mode & 0222) == 0)
                return false;
            regular = true;
        }
        // A FIFO, socket or device node is replaced by the rename, never
        // written to; a directory makes QSaveFile refuse.
    }

    QSaveFile file(m_strFileName);
    // In a folder that takes no temporary file a regular file is written in
    // place instead, and nothing else is.
    file.setDirectWriteFallback(regular);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (written && !Save(&file)) {
        file.cancelWriting();
        written = false;
    }
    if (written)
        written = file.commit();
    if (!written) {
        if (!linkTarget.isEmpty())
            (void)!symlink(linkTarget.constData(), path.constData());
        return false;
    }

    // Written in place the old table is already gone, and no rename proves
    // the new one whole: read it back.
    struct stat after;
    if (regular && lstat(path.constData(), &after) == 0 && after.st_ino == before.st_ino
        && after.st_dev == before.st_dev) {
        QFile back(m_strFileName);
        if (!OpenDataFile(&back))
            return false;
        back.seek(0);
        return back.readAll() == fileBytes();
    }
    return true;
}

bool CScoreMng::StoreHiScore(QString name, int score)
{
    const CScoreLock lock(QFileInfo(m_strFileName).path());
    CScoreMng now(m_strFileName);
    now.SetOrder(m_bOrder);
    // A file that is missing or does not load whole gives nothing better
    // than the table already in memory, which then stays.
    if (now.DownLoadHiScore())
        takeEntriesOf(now);
    RegistHiScore(name, score);
    return SaveHiScore();
}

void CScoreMng::takeEntriesOf(CScoreMng &other)
{
    InitHiScore();
    for (int i = 0; i < MaxRank; ++i) {
        m_pScore[i] = other.m_pScore[i];
        other.m_pScore[i] = nullptr;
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
    QFile file(m_strFileName);
    if (!file.exists())
        return false;
    if (!OpenDataFile(&file))
        return false;
    const int result = Load(&file);
    file.close();
    return result == 0;
}

// Only a regular file is read (through a link, too): a FIFO would block the
// start for ever, and a device or socket is no table. The type is checked
// before the open, so that no device is opened at all, and again on the
// open descriptor, in case the file was swapped in between; O_NONBLOCK keeps
// even that open of a swapped-in FIFO from waiting for a writer.
bool CScoreMng::OpenDataFile(QFile *file)
{
    const QByteArray path = QFile::encodeName(file->fileName());
    struct stat st;
    if (stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const int fd = open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)
        || !file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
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

int CScoreMng::Load(QFile *file)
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
