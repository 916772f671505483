#ifndef SCOREMNG_H
#define SCOREMNG_H

#include <QString>

class CScore;
class QFile;
class QIODevice;

// The ten best results of one level, best first, and the small binary file
// they are kept in.
class CScoreMng
{
public:
    static constexpr int MaxRank = 10;
    static constexpr int NameLength = 6;
    // Name bytes of one record: six characters and a 0 byte.
    static constexpr int NameBytes = 7;
    static constexpr int RecordBytes = NameBytes + 4;
    static constexpr int FileBytes = 4 + MaxRank * RecordBytes;

    explicit CScoreMng(QString fileName);
    ~CScoreMng();

    CScoreMng(const CScoreMng &) = delete;
    CScoreMng &operator=(const CScoreMng &) = delete;

    void SetOrder(bool order);

    bool IsRankIn(int score);
    bool RegistHiScore(QString name, int score);
    bool SaveHiScore();
    // What storing a player's name does: under the score lock, the table is
    // read again from its file (another running copy of the game may have
    // stored a result since), the result is registered into it and the file
    // rewritten. The table in memory then equals the file.
    bool StoreHiScore(QString name, int score);
    bool DownLoadHiScore();
    bool GetHiScore(int rank, QString *name, int *score);
    int GetHiScore(int rank);
    void InitHiScore();

    // The steps of SaveHiScore and DownLoadHiScore. Save reports whether
    // every byte reached the device, so that a short write can be undone.
    bool Save(QIODevice *file);
    int Load(QFile *file);
    bool OpenDataFile(QFile *file);

private:
    bool beats(int score, int other) const;
    QByteArray fileBytes();
    void takeEntriesOf(CScoreMng &other);

    QString m_strFileName;
    CScore *m_pScore[MaxRank];
    qint32 m_nVersion;
    bool m_bOrder;
};

#endif
