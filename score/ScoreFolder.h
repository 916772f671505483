#ifndef SCOREFOLDER_H
#define SCOREFOLDER_H

#include <QString>
#include <QStringList>

// The folder the score tables live in, opened once as a directory. Every
// read, temporary file, rename, removal and lock of the tables goes through
// the open folder, so that nothing put in its path afterwards (a link, a
// folder swapped in) can lead a write anywhere else.
//
// The game's folder is ".vemko" in the working folder, as always; where that
// cannot be made or take the tables (a game started from "/" by the
// desktop, say) it is ".vemko" in the home folder. Either is used only when
// it is the player's own: owned by the player and writable by nobody else,
// and, when it is a link, the link and its target both the player's.
class CScoreFolder
{
public:
    static const QString Name;

    // No folder: every use of it fails.
    CScoreFolder();
    CScoreFolder(const CScoreFolder &other);
    CScoreFolder &operator=(const CScoreFolder &other);
    ~CScoreFolder();

    // Picks and opens the game's folder for the given table files, making
    // it when it is missing. A folder passed over for not being the
    // player's own, and the lack of any folder at all, are said once on
    // standard error; the result is then not open and says why.
    static CScoreFolder choose(const QStringList &fileNames);

    // The folder at path as it is, whoever owns it: for a table that is
    // given by its path.
    static CScoreFolder open(const QString &path);

    bool isOpen() const { return m_nFd >= 0; }
    int fd() const { return m_nFd; }
    // The folder's path, for messages.
    QString path() const { return m_strPath; }

    // Why the folder is not open: the system's error code, and whether it
    // was passed over for not being the player's own.
    int error() const { return m_nError; }
    bool isForeign() const { return m_bForeign; }
    // The same in words, for a message.
    QString problem() const;

    // Removes the temporary files that saves of these tables left behind
    // when they were cut off (a crash, a kill, a power cut): regular files
    // of the player's own named like "vemkoeasy.dat.JiDIGR". Done under the
    // score lock and only when it is free at once, so that a save that
    // another copy of the game is making right now keeps its file. Returns
    // how many were removed.
    int removeLeftovers(const QStringList &fileNames) const;

    // The name of a table's temporary file: the table's name, a dot and
    // six letters or digits, as QSaveFile named them too.
    static QByteArray temporaryName(const QByteArray &fileName);
    static bool isTemporaryOf(const QByteArray &name, const QByteArray &fileName);

private:
    CScoreFolder(int fd, const QString &path);
    static CScoreFolder failure(const QString &path, int error, const QString &why);
    static CScoreFolder foreign(const QString &path, const QString &why);
    static bool canHoldTables(int fd, const QStringList &fileNames);

    int m_nFd;
    QString m_strPath;
    int m_nError;
    bool m_bForeign;
    QString m_strWhy;
};

#endif
