#ifndef SCOREMNG_H
#define SCOREMNG_H

#include <QByteArray>
#include <QString>

#include "score/ScoreFolder.h"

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

    // Why the last save or store kept nothing.
    enum SAVE_FAILURE {
        SAVE_KEPT = 0,       // it kept the table (or nothing was saved yet)
        SAVE_NO_FOLDER,      // the folder is missing, or there is none
        SAVE_NOT_OWN_FOLDER, // the folder is not the player's own
        SAVE_READ_ONLY,      // the folder or the file may not be written
        SAVE_DISK_FULL,      // no room left, or over a size limit
        SAVE_WRITE_ERROR     // anything else
    };

    // The table's file by its path; its folder is opened afresh for each
    // load, save or store.
    explicit CScoreMng(QString fileName);
    // The table's file `name` in a folder that is already open.
    CScoreMng(const CScoreFolder &folder, QString name);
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
    // rewritten. Afterwards the table in memory equals the file: with the
    // new result when the save kept it, without it when the save failed.
    bool StoreHiScore(QString name, int score);
    bool DownLoadHiScore();
    bool GetHiScore(int rank, QString *name, int *score);
    int GetHiScore(int rank);
    void InitHiScore();

    SAVE_FAILURE GetSaveFailure() const;
    // The file and the system's reason, for a message; empty after a save
    // that kept the table.
    QString GetSaveError() const;

    // The steps of SaveHiScore and DownLoadHiScore. Save reports whether
    // every byte reached the device; Load reads the records that follow the
    // version; OpenDataFile opens the table's file for reading and checks
    // its version.
    bool Save(QIODevice *file);
    int Load(QIODevice *file);
    bool OpenDataFile(QFile *file);

private:
    bool beats(int score, int other) const;
    QByteArray fileBytes();
    void takeEntriesOf(CScoreMng &other);
    void copyEntriesOf(const CScoreMng &other);

    bool openFolder();
    bool loadFile();
    bool readRecords(QByteArray *records);
    bool writeFile(const QByteArray &bytes);
    bool writeInPlace(const QByteArray &bytes);
    bool kept();
    bool failed(int error);

    QString m_strFileName;
    CScore *m_pScore[MaxRank];
    qint32 m_nVersion;
    bool m_bOrder;

    // The folder the file is in, and the file's name in it.
    CScoreFolder m_Folder;
    QByteArray m_Name;
    bool m_bFolderGiven;
    // The system's error code of the last failed save, 0 after a kept one.
    int m_nSaveError;
};

#endif
