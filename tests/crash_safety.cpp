// A score file survives the process dying at any moment of a save: a child
// rewrites the table over and over and is killed with SIGKILL at random
// instants; each time the file left behind is the old table or the new one.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <csignal>
#include <fcntl.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "score/ScoreFolder.h"
#include "score/ScoreMng.h"

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// Two full game tables that differ in every record.
void fill(CScoreMng &table, const char *name, int base)
{
    table.SetOrder(false);
    for (int r = 0; r < CScoreMng::MaxRank; ++r)
        table.RegistHiScore(QString::fromLatin1(name), base + 7 * r);
}

// The child's whole life: save A, save B, and again, reporting one byte per
// finished save on the pipe. It never returns.
[[noreturn]] void saveForever(const QString &path, int pipeFd)
{
    alarm(20); // never outlives a parent that died before killing it
    CScoreMng a(path), b(path);
    fill(a, "AAAAAA", 100);
    fill(b, "BBB", 5000);
    const char tick = 1;
    for (;;) {
        if (a.SaveHiScore())
            (void)!write(pipeFd, &tick, 1);
        if (b.SaveHiScore())
            (void)!write(pipeFd, &tick, 1);
    }
}

// Bytes finished saves reported before the kill; the pipe is non-blocking.
long drain(int fd)
{
    long n = 0;
    char buf[4096];
    for (;;) {
        const ssize_t got = read(fd, buf, sizeof buf);
        if (got <= 0)
            return n;
        n += got;
    }
}

} // namespace

class TestCrashSafety : public QObject
{
    Q_OBJECT

private slots:
    void killedSaveLeavesOldOrNewTable()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir(".vemko"));
        const QString path = dir.filePath(".vemko/vemkoeasy.dat");

        // What the two tables look like on disk, written in this process.
        QByteArray bytesA, bytesB;
        {
            CScoreMng b(path);
            fill(b, "BBB", 5000);
            QVERIFY(b.SaveHiScore());
            bytesB = readAll(path);
            CScoreMng a(path);
            fill(a, "AAAAAA", 100);
            QVERIFY(a.SaveHiScore());
            bytesA = readAll(path);
        }
        QCOMPARE(bytesA.size(), CScoreMng::FileBytes);
        QCOMPARE(bytesB.size(), CScoreMng::FileBytes);
        QCOMPARE(qFromLittleEndian<qint32>(bytesA.constData()), 1);
        QVERIFY(bytesA != bytesB);

        const unsigned int seed = 4711;
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> delayUs(0, 12000);
        const int kills = 300;
        long saves = 0;
        int sawA = 0, sawB = 0, midRun = 0, leftovers = 0;

        for (int k = 0; k < kills; ++k) {
            int fds[2];
            QVERIFY(pipe(fds) == 0);
            const pid_t pid = fork();
            QVERIFY(pid >= 0);
            if (pid == 0) {
                close(fds[0]);
                saveForever(path, fds[1]);
            }
            close(fds[1]);
            usleep(static_cast<useconds_t>(delayUs(rng)));
            QCOMPARE(kill(pid, SIGKILL), 0);
            int status = 0;
            QCOMPARE(waitpid(pid, &status, 0), pid);
            QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL,
                     "the saving child ended by itself");

            fcntl(fds[0], F_SETFL, O_NONBLOCK);
            const long done = drain(fds[0]);
            close(fds[0]);
            saves += done;
            if (done > 0)
                ++midRun;

            const QByteArray now = readAll(path);
            if (now != bytesA && now != bytesB)
                QFAIL(qPrintable(QStringLiteral("kill %1 (seed %2) after %3 saves left %4 bytes "
                                                "that are neither table")
                                     .arg(k).arg(seed).arg(done).arg(now.size())));
            ++(now == bytesA ? sawA : sawB);

            // A temporary file of the killed save may stay behind; it must
            // never be the score file itself, and the clean-up the game does
            // at start-up takes it away, so they do not pile up.
            const QString folder = dir.filePath(".vemko");
            QVERIFY(QDir(folder).entryList(QDir::Files | QDir::Hidden).contains("vemkoeasy.dat"));
            leftovers += CScoreFolder::removeLeftovers(folder, {"vemkoeasy.dat"});
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                            | QDir::NoDotAndDotDot),
                     QStringList{"vemkoeasy.dat"});
        }
        qInfo("%d kills (seed %u), %ld saves finished in all, %d kills while saving; "
              "left table A %d times, B %d times, %d temporary files",
              kills, seed, saves, midRun, sawA, sawB, leftovers);

        // The kills must have fallen among the saves, both ways round.
        QVERIFY(midRun > kills / 2);
        QVERIFY(sawA > 0);
        QVERIFY(sawB > 0);
    }
};

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "crash_safety.moc"
