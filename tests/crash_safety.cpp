// A score file survives the process dying at any moment of a save: a child
// rewrites the table over and over and is killed with SIGKILL at random
// instants of a save; each time the file left behind is the old table or the
// new one.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <QElapsedTimer>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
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

const char SaveBegins = 'S';
const char SaveEnds = 'E';

// The child's whole life: save A, save B, and again, saying on the pipe
// when each save begins and when it has ended. It never returns.
[[noreturn]] void saveForever(const QString &path, int pipeFd)
{
    alarm(60); // never outlives a parent that died before killing it
    CScoreMng a(path), b(path);
    fill(a, "AAAAAA", 100);
    fill(b, "BBB", 5000);
    for (;;) {
        for (CScoreMng *table : {&a, &b}) {
            (void)!write(pipeFd, &SaveBegins, 1);
            if (!table->SaveHiScore())
                _exit(1);
            (void)!write(pipeFd, &SaveEnds, 1);
        }
    }
}

// What the child says on the pipe: how many saves ended, and its last word.
struct Progress {
    int fd;
    long ended = 0;
    char last = 0;

    void take(const char *bytes, ssize_t n)
    {
        for (ssize_t i = 0; i < n; ++i)
            ended += bytes[i] == SaveEnds;
        if (n > 0)
            last = bytes[n - 1];
    }
    // Waits until `count` saves have ended; false after ten seconds of silence.
    bool waitForEnded(long count)
    {
        while (ended < count) {
            pollfd p = {fd, POLLIN, 0};
            char buf[64];
            if (poll(&p, 1, 10000) <= 0)
                return false;
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0)
                return false;
            take(buf, n);
        }
        return true;
    }
    // Everything said before the child died.
    void drain()
    {
        fcntl(fd, F_SETFL, O_NONBLOCK);
        char buf[4096];
        for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
            take(buf, n);
    }
};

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
        std::uniform_int_distribution<int> savesFirst(1, 4);
        std::uniform_real_distribution<double> partOfASave(0.0, 1.5);
        // Kills that fell inside a save, however busy the machine: each
        // kill waits for a few saves to end and then falls a random part
        // of one save's length later; only those the child reports to be
        // in a save count.
        const int wanted = 300;
        const int bound = 3000;
        int kills = 0, midSave = 0, sawA = 0, sawB = 0, leftovers = 0;
        long saves = 0;

        while (midSave < wanted || sawA == 0 || sawB == 0) {
            QVERIFY2(kills < bound, qPrintable(QStringLiteral("only %1 of %2 kills fell inside a save")
                                                    .arg(midSave).arg(kills)));
            ++kills;
            int fds[2];
            QVERIFY(pipe(fds) == 0);
            const pid_t pid = fork();
            QVERIFY(pid >= 0);
            if (pid == 0) {
                close(fds[0]);
                saveForever(path, fds[1]);
            }
            close(fds[1]);
            Progress child{fds[0]};
            QElapsedTimer clock;
            clock.start();
            const int first = savesFirst(rng);
            const bool saving = child.waitForEnded(first);
            if (saving) {
                const double saveUs = clock.nsecsElapsed() / 1000.0 / first;
                usleep(static_cast<useconds_t>(partOfASave(rng) * saveUs));
            }
            QCOMPARE(kill(pid, SIGKILL), 0);
            int status = 0;
            QCOMPARE(waitpid(pid, &status, 0), pid);
            QVERIFY2(saving, "the saving child fell silent");
            QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL,
                     "the saving child ended by itself");
            child.drain();
            close(fds[0]);
            saves += child.ended;
            if (child.last == SaveBegins)
                ++midSave;

            const QByteArray now = readAll(path);
            if (now != bytesA && now != bytesB)
                QFAIL(qPrintable(QStringLiteral("kill %1 (seed %2) after %3 saves left %4 bytes "
                                                "that are neither table")
                                     .arg(kills).arg(seed).arg(child.ended).arg(now.size())));
            ++(now == bytesA ? sawA : sawB);

            // A temporary file of the killed save may stay behind; it must
            // never be the score file itself, and the clean-up the game does
            // at start-up takes it away, so they do not pile up.
            const QString folder = dir.filePath(".vemko");
            QVERIFY(QDir(folder).entryList(QDir::Files | QDir::Hidden).contains("vemkoeasy.dat"));
            leftovers += CScoreFolder::open(folder).removeLeftovers({"vemkoeasy.dat"});
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                            | QDir::NoDotAndDotDot),
                     (QStringList{"scores.lock", "vemkoeasy.dat"}));
        }
        qInfo("%d kills (seed %u), %d of them inside a save, %ld saves finished in all; "
              "left table A %d times, B %d times, %d temporary files",
              kills, seed, midSave, saves, sawA, sawB, leftovers);
    }
};

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "crash_safety.moc"
