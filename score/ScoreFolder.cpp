#include "score/ScoreFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include "score/ScoreLock.h"

const QString CScoreFolder::Name = QStringLiteral(".vemko");

QString CScoreFolder::choose(const QStringList &fileNames)
{
    QDir dir;
    if (!dir.exists(Name))
        dir.mkdir(Name);
    if (canHoldTables(Name, fileNames))
        return Name;

    const QString home = QDir::homePath() + QLatin1Char('/') + Name;
    if (!dir.exists(home))
        dir.mkdir(home); // a failure only means the scores are not kept
    return home;
}

// A folder the game may create files in, or one that already holds a table
// it may rewrite in place: the player's own scores stay where they are.
bool CScoreFolder::canHoldTables(const QString &folder, const QStringList &fileNames)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        return false;
    if (info.isWritable())
        return true;
    for (const QString &name : fileNames) {
        const QFileInfo file(folder + QLatin1Char('/') + name);
        if (file.isFile() && !file.isSymLink() && file.isWritable())
            return true;
    }
    return false;
}

namespace {

// QSaveFile names its temporary file after the target, a dot and six
// letters or digits.
bool isLeftoverOf(const QString &name, const QString &fileName)
{
    if (name.size() != fileName.size() + 7 || !name.startsWith(fileName)
        || name.at(fileName.size()) != QLatin1Char('.'))
        return false;
    for (int i = fileName.size() + 1; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return true;
}

} // namespace

int CScoreFolder::removeLeftovers(const QString &folder, const QStringList &fileNames)
{
    const QDir dir(folder);
    const QStringList candidates =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    QStringList matching;
    for (const QString &name : candidates) {
        for (const QString &fileName : fileNames) {
            if (isLeftoverOf(name, fileName)) {
                matching << name;
                break;
            }
        }
    }
    if (matching.isEmpty())
        return 0;

    const CScoreLock lock(folder);
    if (!lock.isLocked())
        return 0; // another copy may be saving; the files wait for the next start
    int removed = 0;
    for (const QString &name : matching) {
        // Only a plain file that a save made; a link or anything else of
        // that name is not ours.
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat st;
        if (lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && unlink(path.constData()) == 0)
            ++removed;
    }
    return removed;
}
