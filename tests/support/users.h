#ifndef VEMKO_USERS_H
#define VEMKO_USERS_H

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

// Ordinary users for the tests of the score files: root may write where a
// player may not, so the player of these tests is an ordinary user, and
// someone else on the same machine is another. Both are numbers that no
// account of the machine uses; no entry in /etc/passwd is needed. Only root
// can become them: run as anyone else, the tests that need them are skipped.
namespace users {

constexpr uid_t Player = 65533;
constexpr uid_t Other = 65534;

inline bool isRoot()
{
    return geteuid() == 0;
}

// Turns this process (a forked child) into the user, with the group of the
// same number and no others.
inline bool become(uid_t uid)
{
    return setgroups(0, nullptr) == 0 && setresgid(uid, uid, uid) == 0
           && setresuid(uid, uid, uid) == 0;
}

// What setpriv is given to run a program as the user.
inline QStringList setpriv(uid_t uid)
{
    return {QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(uid),
            QStringLiteral("--clear-groups")};
}

// Whether programs can be started as the user here (setpriv must be there).
inline bool canRunAs(uid_t uid)
{
    return isRoot()
           && QProcess::execute(QStringLiteral("setpriv"), setpriv(uid) << QStringLiteral("true"))
                  == 0;
}

// Gives a file, or a folder with all it holds, to the user; links
// themselves, never what they point at.
inline bool give(const QString &path, uid_t uid)
{
    bool ok = lchown(QFile::encodeName(path).constData(), uid, uid) == 0;
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        ok = lchown(QFile::encodeName(it.next()).constData(), uid, uid) == 0 && ok;
    return ok;
}

inline bool setMode(const QString &path, mode_t mode)
{
    return chmod(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace users

#endif
