#ifndef VEMKO_GAMECOPIES_H
#define VEMKO_GAMECOPIES_H

// Running copies of the game for the tests of its score files. A copy is
// the test program itself run with "--child": it builds the game widget in
// its working folder, as the game does, and takes commands on standard
// input (see runCopy). The test starts copies as ordinary users with
// setpriv, with the home folder and the limits it chooses.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <iostream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

#include "display/Display.h"
#include "objects/fish.h"
#include "platform/QPEApplication.h"
#include "score/ScoreMng.h"
#include "score/stopwatch.h"
#include "tests/support/TestGameWidget.h"
#include "tests/support/stylus.h"
#include "tests/support/users.h"

namespace gamecopies {

using S = CGameWidget;

// Plays a round on the chosen level to the clear screen: every fish lies
// wholly over the scoop at the lift.
inline void winRound(CTestGameWidget &w, bool hard)
{
    using stylus::tap;
    w.setState(S::STATE_TITLE);
    if (w.levelSelector().IsHardSelected() != hard)
        tap(w, hard ? 150 : 90, 220);
    tap(w, 100, 249);
    stylus::drag(w, 124, 124);
    for (int i = 0; i < 15; ++i)
        w.fish(i)->setVisible(false);
    tap(w, 5, 5);
    for (int i = 0; i < 15; ++i)
        w.putGoldfish(i, 90, 100);
    tap(w, 5, 5);
}

// Clears a round in `seconds` and types `name` (capitals) on the keyboard;
// whether the name entry was reached and left for the title.
inline bool typeName(CTestGameWidget &w, bool hard, const QString &name, int seconds)
{
    using stylus::tap;
    winRound(w, hard);
    if (w.state() != S::STATE_CLEARED)
        return false;
    w.stopWatch().setInstants(1000, 1000 + seconds);
    tap(w, 120, 160);
    if (w.state() != S::STATE_NAME_ENTRY)
        return false;
    for (const QChar c : name) {
        const int i = c.unicode() - 'A';
        tap(w, 15 + 40 * (i % 6), 105 + 30 * (i / 6));
    }
    tap(w, 105, 270); // OK
    return w.state() == S::STATE_TITLE;
}

inline QString tableText(CScoreMng *t)
{
    QString out;
    QString name;
    int score = 0;
    for (int r = 1; t->GetHiScore(r, &name, &score); ++r)
        out += name + QLatin1Char('|') + QString::number(score) + QLatin1Char('\n');
    return out;
}

// The table in a file as tableText gives it, or a note that there is none.
inline QString fileTable(const QString &path)
{
    CScoreMng t(path);
    t.SetOrder(false);
    if (!t.DownLoadHiScore())
        return QStringLiteral("(no whole table)");
    return tableText(&t);
}

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// The copy's side. Commands, one a line:
//   "store easy|hard NAME SECONDS" answers "stored" when the name was kept,
//     "failed" when the name entry went through but the table did not keep
//     it, "stuck" when the name entry did not go through;
//   "table easy|hard" answers the table, one "NAME|score" line a rank, then
//     "end";
//   "notice easy|hard" answers the line the level's best-times list shows
//     under the table, or "(none)";
//   "frame easy|hard PATH" saves the level's best-times screen, without
//     fish, as a PNG at PATH and answers "saved";
//   "quit" ends the copy.
// "ready" is said once the widget stands. With VEMKO_TEST_FILE_LIMIT set,
// no file may grow beyond that many bytes while a name is stored.
inline int runCopy()
{
    const int limit = qEnvironmentVariableIntValue("VEMKO_TEST_FILE_LIMIT");
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit unlimited;
    getrlimit(RLIMIT_FSIZE, &unlimited);
    struct rlimit limited = unlimited;
    limited.rlim_cur = limit ? rlim_t(limit) : unlimited.rlim_cur;
    CTestGameWidget w;
    std::cout << "ready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '));
        const bool hard = words.value(1) == QLatin1String("hard");
        CScoreMng *table = hard ? w.hardScore() : w.easyScore();
        if (words.value(0) == QLatin1String("store") && words.size() == 4) {
            setrlimit(RLIMIT_FSIZE, &limited);
            const bool through = typeName(w, hard, words[2], words[3].toInt());
            setrlimit(RLIMIT_FSIZE, &unlimited);
            const bool kept = table->GetSaveFailure() == CScoreMng::SAVE_KEPT;
            std::cout << (!through ? "stuck" : kept ? "stored" : "failed") << std::endl;
        } else if (words.value(0) == QLatin1String("table")) {
            std::cout << tableText(table).toStdString() << "end" << std::endl;
        } else if (words.value(0) == QLatin1String("notice")) {
            const QString notice = CDisplay::saveNotice(table);
            std::cout << (notice.isEmpty() ? "(none)" : notice.toStdString()) << std::endl;
        } else if (words.value(0) == QLatin1String("frame") && words.size() == 3) {
            for (int i = 0; i < S::FishCount; ++i)
                w.fish(i)->setVisible(false);
            const S::GAME_STATE was = w.state();
            w.setState(hard ? S::STATE_HARD_BEST : S::STATE_EASY_BEST);
            const bool saved = w.advanceFrame().save(words[2], "PNG");
            w.setState(was);
            std::cout << (saved ? "saved" : "not saved") << std::endl;
        } else if (words.value(0) == QLatin1String("quit")) {
            return 0;
        }
    }
    return 0;
}

// This program's file, read before anything can move the process into
// another mount namespace: from inside a chroot a new namespace names the
// file by a path the chroot does not have, and Qt then finds none.
inline QByteArray &selfPath()
{
    static QByteArray path;
    return path;
}
inline void noteSelfPath()
{
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    selfPath() = n > 0 ? QByteArray(buf, int(n)) : QByteArray();
}

// One running copy of the game, in its own process.
class Copy
{
public:
    struct Options {
        QString home;                       // empty: HOME is not set
        uid_t user = uid_t(-1);             // as whom; -1: as the test runs
        int fileLimit = 0;                  // bytes a file may grow to, 0: no limit
    };

    Copy(const QString &workDir, const QString &runDir, const Options &o)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (o.home.isEmpty())
            env.remove(QStringLiteral("HOME"));
        else
            env.insert(QStringLiteral("HOME"), o.home);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VEMKO_SOUND"), QStringLiteral("none"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runDir);
        if (o.fileLimit)
            env.insert(QStringLiteral("VEMKO_TEST_FILE_LIMIT"), QString::number(o.fileLimit));
        m_proc.setProcessEnvironment(env);
        m_proc.setWorkingDirectory(workDir);
        m_proc.setProcessChannelMode(QProcess::SeparateChannels);
        const QString self = selfPath().isEmpty() ? QCoreApplication::applicationFilePath()
                                                  : QFile::decodeName(selfPath());
        if (o.user != uid_t(-1))
            m_proc.start(QStringLiteral("setpriv"),
                         users::setpriv(o.user) << self << QStringLiteral("--child"));
        else
            m_proc.start(self, {QStringLiteral("--child")});
    }
    ~Copy()
    {
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.kill();
            m_proc.waitForFinished(5000);
        }
    }

    // The next line the copy says, or an empty string after ten seconds.
    QString line()
    {
        while (!m_proc.canReadLine()) {
            if (!m_proc.waitForReadyRead(10000)) {
                // Say why, for a copy that never answers.
                if (m_proc.state() == QProcess::NotRunning)
                    qWarning("the copy ended (%s, code %d): %s", qPrintable(m_proc.errorString()),
                             m_proc.exitCode(), m_proc.readAllStandardError().constData());
                return QString();
            }
        }
        return QString::fromLocal8Bit(m_proc.readLine()).trimmed();
    }
    void send(const QString &command) { m_proc.write((command + QLatin1Char('\n')).toLocal8Bit()); }
    QString ask(const QString &command)
    {
        send(command);
        return line();
    }
    QString table(const QString &level)
    {
        send(QStringLiteral("table ") + level);
        QString out;
        for (QString l = line(); l != QLatin1String("end"); l = line()) {
            if (l.isEmpty() && m_proc.state() == QProcess::NotRunning)
                return QStringLiteral("(copy ended)");
            out += l + QLatin1Char('\n');
        }
        return out;
    }
    bool quit()
    {
        send(QStringLiteral("quit"));
        return m_proc.waitForFinished(10000) && m_proc.exitStatus() == QProcess::NormalExit
               && m_proc.exitCode() == 0;
    }
    // What the copy wrote on standard error, line by line; the test's own
    // Qt messages aside, only the game's "vemko2: " lines.
    QStringList gameMessages()
    {
        QStringList out;
        const QString all = QString::fromLocal8Bit(m_proc.readAllStandardError());
        for (const QString &l : all.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (l.startsWith(QLatin1String("vemko2: ")))
                out << l;
        return out;
    }

private:
    QProcess m_proc;
};

// A temporary folder with a working folder, a home folder and a folder for
// the copies' run-time files in it, which the test's users may enter;
// permissions are set back on the way out.
struct Place {
    QTemporaryDir tmp;
    QString work = tmp.filePath(QStringLiteral("work"));
    QString home = tmp.filePath(QStringLiteral("home"));
    QString run = tmp.filePath(QStringLiteral("run"));
    Place()
    {
        QDir().mkdir(work);
        QDir().mkdir(home);
        QDir().mkdir(run);
        chmod(QFile::encodeName(tmp.path()).constData(), 0755);
        chmod(QFile::encodeName(run).constData(), 0700);
    }
    ~Place()
    {
        QDirIterator it(tmp.path(), QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            chmod(QFile::encodeName(it.next()).constData(), 0755);
    }
    // Everything in the place to the user, who then meets only the
    // permission bits the test sets.
    bool giveTo(uid_t uid) const { return users::give(tmp.path(), uid); }
    // A copy as the user, who owns the run-time folder.
    Copy::Options as(uid_t uid) const
    {
        Copy::Options o;
        o.home = home;
        o.user = uid;
        lchown(QFile::encodeName(run).constData(), uid, uid);
        return o;
    }
};

} // namespace gamecopies

// The main of a test program whose copies of the game are the program
// itself run with "--child": a copy plays, the program tests. beforeApp
// runs first in the testing program, before the application (and any
// thread) exists.
#define VEMKO_COPIES_MAIN(TestObject, beforeApp)                             \
    int main(int argc, char **argv)                                          \
    {                                                                        \
        if (qgetenv("QT_QPA_PLATFORM").isEmpty())                            \
            qputenv("QT_QPA_PLATFORM", "offscreen");                         \
        const bool child = argc > 1 && qstrcmp(argv[1], "--child") == 0;     \
        if (!child) {                                                        \
            gamecopies::noteSelfPath();                                      \
            beforeApp();                                                     \
        }                                                                    \
        QPEApplication app(argc, argv, QPEApplication::GuiClient);           \
        ScopedSettings settings;                                             \
        if (child)                                                           \
            return gamecopies::runCopy();                                    \
        TestObject tc;                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                           \
        return QTest::qExec(&tc, argc, argv);                                \
    }

#endif
