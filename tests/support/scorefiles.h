#ifndef VEMKO_SCOREFILES_H
#define VEMKO_SCOREFILES_H

#include <QByteArray>
#include <QFile>
#include <QString>

#include "game/DefaultResults.h"
#include "score/ScoreMng.h"

// Helpers of the score-file tests: the sample files in tests/data/scores,
// whole-file reads and writes, and a table as the game fills it.
namespace scorefiles {

inline QString corpus(const QString &name)
{
    return QStringLiteral(VEMKO_TEST_DATA "/scores/") + name;
}

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

inline bool writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// A game table: lower is better, filled with the default results.
inline void fillDefaults(CScoreMng &mng)
{
    mng.SetOrder(false);
    for (const DefaultResult &r : DefaultResults)
        mng.RegistHiScore(QString::fromLatin1(r.name), r.score);
}

} // namespace scorefiles

#endif
