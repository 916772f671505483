#ifndef SCOREFOLDER_H
#define SCOREFOLDER_H

#include <QString>
#include <QStringList>

// The folder the score tables live in. As always it is ".vemko" in the
// working folder; where that cannot be made or written (a game started from
// "/" by the desktop, say) it is ".vemko" in the user's home folder, so that
// a stored name is never lost for want of a place.
class CScoreFolder
{
public:
    static const QString Name;

    // Picks the folder for the given table files, making it when it is
    // missing, and returns its path: Name itself for the working folder's,
    // an absolute path for the home folder's.
    static QString choose(const QStringList &fileNames);

    // Removes the temporary files that saves of these tables left behind
    // when they were cut off (a crash, a kill, a power cut): regular files
    // named like "vemkoeasy.dat.JiDIGR". Done under the score lock, so that
    // a save that another copy of the game is making right now keeps its
    // file. Returns how many were removed.
    static int removeLeftovers(const QString &folder, const QStringList &fileNames);

private:
    static bool canHoldTables(const QString &folder, const QStringList &fileNames);
};

#endif
