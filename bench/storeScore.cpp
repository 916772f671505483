// How long storing a name takes (the lock, the table read again, the new
// result merged in, the temporary file written and synced, renamed, the
// folder synced): alone, and while other copies store into the same folder
// at the same moment. The store runs on the game's thread, inside the touch
// that confirms the name, so it must take well under a frame (100 ms).
//
//   storeScore [FOLDER [COPIES [ROUNDS]]]
//
// The tables go into a new folder inside FOLDER (default: the system's
// temporary folder), removed at the end; FOLDER decides the file system
// measured. Alone: 500
// stores one after another. At once: ROUNDS times (default 20), COPIES
// processes (default 20) each store one name at the same instant, as when
// that many players confirm their names together; the last in line waits
// for all the others.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "game/DefaultResults.h"
#include "score/ScoreMng.h"

namespace {

void fillDefaults(CScoreMng &table)
{
    table.SetOrder(false);
    for (const DefaultResult &r : DefaultResults)
        table.RegistHiScore(QString::fromLatin1(r.name), r.score);
}

// Stores `count` names into the table, one after another, and puts each
// store's time in ms into `out`.
bool storeMany(const QString &path, int count, double *out)
{
    CScoreMng table(path);
    fillDefaults(table);
    for (int i = 0; i < count; ++i) {
        QElapsedTimer clock;
        clock.start();
        if (!table.StoreHiScore(QStringLiteral("BENCH"), 200 - i % 200))
            return false;
        out[i] = clock.nsecsElapsed() / 1e6;
    }
    return true;
}

void report(const char *what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (const double m : ms)
        sum += m;
    const auto at = [&](double q) { return ms[size_t(q * double(ms.size() - 1))]; };
    std::printf("%-26s n=%-5zu median %.3f ms  mean %.3f ms  p90 %.3f ms  p99 %.3f ms  max %.3f ms\n",
                what, ms.size(), at(0.5), sum / double(ms.size()), at(0.9), at(0.99), ms.back());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString base = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    QTemporaryDir tmp(QDir(base).filePath(QStringLiteral("storeScore-XXXXXX")));
    if (!tmp.isValid()) {
        std::fprintf(stderr, "storeScore: cannot make a folder in %s\n", qPrintable(base));
        return 1;
    }
    const QString folder = tmp.path();
    const int copies = argc > 2 ? std::atoi(argv[2]) : 20;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 20;
    const QString path = QDir(folder).filePath(QStringLiteral("vemkoeasy.dat"));

    std::vector<double> alone(500);
    if (!storeMany(path, int(alone.size()), alone.data())) {
        std::fprintf(stderr, "storeScore: a store failed in %s\n", qPrintable(folder));
        return 1;
    }
    report("alone", alone);

    // The copies' times, where the parent can read them.
    const size_t total = size_t(copies) * size_t(rounds);
    auto *times = static_cast<double *>(mmap(nullptr, total * sizeof(double),
                                             PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS,
                                             -1, 0));
    if (times == MAP_FAILED)
        return 1;
    for (int round = 0; round < rounds; ++round) {
        int go[2];
        if (pipe(go) != 0)
            return 1;
        std::vector<pid_t> pids;
        for (int c = 0; c < copies; ++c) {
            const pid_t pid = fork();
            if (pid == 0) {
                close(go[1]);
                CScoreMng table(path);
                fillDefaults(table);
                char byte;
                (void)!read(go[0], &byte, 1); // all go when the parent closes its end
                QElapsedTimer clock;
                clock.start();
                const bool stored = table.StoreHiScore(QStringLiteral("BENCH"), 100 + c);
                times[size_t(round) * size_t(copies) + size_t(c)] = clock.nsecsElapsed() / 1e6;
                _exit(stored ? 0 : 1);
            }
            pids.push_back(pid);
        }
        close(go[0]);
        close(go[1]);
        int failed = 0;
        for (const pid_t pid : pids) {
            int status = 0;
            waitpid(pid, &status, 0);
            failed += !WIFEXITED(status) || WEXITSTATUS(status) != 0;
        }
        if (failed) {
            std::fprintf(stderr, "storeScore: %d copies failed to store\n", failed);
            return 1;
        }
    }
    char what[64];
    std::snprintf(what, sizeof what, "%d copies at once", copies);
    report(what, std::vector<double>(times, times + total));
    return 0;
}
