// A table's file where the player's system is unkind or shared: special
// files, links and folders that may not be written, other copies of the
// game storing at the same moment, and another user who lays traps. Each
// case that could hang or that needs other permissions runs in a child
// process of its own, as an ordinary user where permissions matter.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "score/ScoreFolder.h"
#include "score/ScoreLock.h"
#include "score/ScoreMng.h"
#include "tests/support/scorefiles.h"
#include "tests/support/users.h"

namespace {

using namespace scorefiles;
using users::Other;
using users::Player;
using users::setMode;

QByteArray defaultsBytes()
{
    return readAll(corpus(QStringLiteral("defaults.dat")));
}

// A table whose file differs from the defaults, to tell the two apart.
QByteArray otherTableBytes()
{
    return readAll(corpus(QStringLiteral("trailing_spaces.dat")));
}

enum ChildEnd { NoUser = -3, Blocked = -2, Crashed = -1 };
constexpr uid_t Myself = uid_t(-1);

// Runs fn in a child process that stays who it is or becomes the user
// `as`. Returns fn's result (0 ... 100), Blocked when the child was still
// stuck after `seconds`, NoUser when the test cannot become that user,
// Crashed when the child ended otherwise.
int inChild(const std::function<int()> &fn, uid_t as = Myself, rlim_t fileLimit = 0,
            unsigned seconds = 10)
{
    if (as != Myself && !users::isRoot())
        return NoUser;
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(seconds);
        if (as != Myself && !users::become(as))
            _exit(101);
        if (fileLimit) {
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit rl = {fileLimit, fileLimit};
            if (setrlimit(RLIMIT_FSIZE, &rl) != 0)
                _exit(102);
        }
        _exit(fn());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return Crashed;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        return Blocked;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 101)
        return NoUser;
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 100)
        return Crashed;
    return WEXITSTATUS(status);
}

// A child that runs fn as the user `as` until it is stopped, and says on a
// pipe once it stands ready. Stopped (SIGKILL) and reaped on destruction.
class Background
{
public:
    Background(uid_t as, const std::function<void(int ready)> &fn)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            alarm(60);
            if (!users::become(as))
                _exit(101);
            fn(fds[1]);
            _exit(0);
        }
        close(fds[1]);
        char c = 0;
        m_bReady = m_pid > 0 && read(fds[0], &c, 1) == 1;
        close(fds[0]);
    }
    ~Background() { stop(); }
    bool ready() const { return m_bReady; }
    void stop()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    bool m_bReady = false;
};

void sayReady(int fd)
{
    (void)!write(fd, "r", 1);
}

// The folder a case works in, ".vemko" under a temporary folder that the
// test's users may enter; chmod'ed back on the way out so that it can be
// removed.
struct Folder {
    QTemporaryDir tmp;
    QString dir;
    Folder()
    {
        dir = tmp.filePath(QStringLiteral(".vemko"));
        QDir().mkdir(dir);
        setMode(tmp.path(), 0755);
    }
    ~Folder() { setMode(dir, 0755); }
    QString file(const QString &name = QStringLiteral("vemkoeasy.dat")) const
    {
        return dir + QLatin1Char('/') + name;
    }
    QString outside(const QString &name) const { return tmp.filePath(name); }
    QStringList entries() const
    {
        return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                   | QDir::NoDotAndDotDot);
    }
    // The whole tree to the player, who then meets only the permission
    // bits the test sets.
    void giveToPlayer() const { QVERIFY(users::give(tmp.path(), Player)); }
};

bool makeSocket(const QString &path)
{
    const QByteArray p = QFile::encodeName(path);
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    if (size_t(p.size()) >= sizeof addr.sun_path)
        return false;
    memcpy(addr.sun_path, p.constData(), size_t(p.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const bool ok = fd >= 0 && bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    if (fd >= 0)
        close(fd);
    return ok;
}

// What a load in a child reports: 0 the file counted as missing and the
// table kept its defaults, 1 something was read from it.
int loadReport(const QString &path)
{
    CScoreMng mng(path);
    fillDefaults(mng);
    const bool loaded = mng.DownLoadHiScore();
    QString name;
    int score = 0;
    const bool untouched = mng.GetHiScore(1, &name, &score) && name == QLatin1String("OXU")
                           && mng.GetHiScore(10) == 350;
    return !loaded && untouched ? 0 : 1;
}

// The table as one line, for comparing tables.
QString text(CScoreMng &mng)
{
    QString out;
    QString name;
    int score = 0;
    for (int rank = 1; mng.GetHiScore(rank, &name, &score); ++rank)
        out += name + QLatin1Char('|') + QString::number(score) + QLatin1Char(' ');
    return out;
}

QString fileText(const QString &path)
{
    CScoreMng mng(path);
    mng.SetOrder(false);
    return mng.DownLoadHiScore() ? text(mng) : QStringLiteral("(no whole table)");
}

} // namespace

class TestScoreFiles : public QObject
{
    Q_OBJECT

private slots:
    void specialFileCountsAsMissing_data();
    void specialFileCountsAsMissing();
    void saveReplacesLinkNotTarget_data();
    void saveReplacesLinkNotTarget();
    void saveInFolderThatTakesNoNewFile_data();
    void saveInFolderThatTakesNoNewFile();
    void readOnlyFileIsLeftAlone();
    void loadsDuringInPlaceRewritesAreWhole();
    void failedStoreKeepsTableAsOnDisk_data();
    void failedStoreKeepsTableAsOnDisk();
    void lockNeverStopsAStore_data();
    void lockNeverStopsAStore();
    void twentyCopiesStoringAtOnceKeepEveryName();
    void linkRaceNeverWritesOutsideTheFolder();
};

void TestScoreFiles::specialFileCountsAsMissing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO, nobody writing") << "fifo";
    QTest::newRow("FIFO offering a whole table") << "fifo-with-table";
    QTest::newRow("link to a FIFO") << "link-to-fifo";
    QTest::newRow("socket") << "socket";
    QTest::newRow("link to a character device") << "link-to-device";
    QTest::newRow("directory") << "directory";
}

// None of these may block the start or be read as a table.
void TestScoreFiles::specialFileCountsAsMissing()
{
    QFETCH(QString, kind);
    Folder f;
    const QByteArray file = QFile::encodeName(f.file());
    const QByteArray fifo = QFile::encodeName(f.outside(QStringLiteral("fifo")));
    int writer = -1;
    if (kind == QLatin1String("fifo") || kind == QLatin1String("fifo-with-table")) {
        QCOMPARE(mkfifo(file.constData(), 0644), 0);
    } else if (kind == QLatin1String("link-to-fifo")) {
        QCOMPARE(mkfifo(fifo.constData(), 0644), 0);
        QCOMPARE(symlink(fifo.constData(), file.constData()), 0);
    } else if (kind == QLatin1String("socket")) {
        QVERIFY(makeSocket(f.file()));
    } else if (kind == QLatin1String("link-to-device")) {
        QCOMPARE(symlink("/dev/zero", file.constData()), 0);
    } else {
        QVERIFY(QDir().mkdir(f.file()));
    }
    if (kind == QLatin1String("fifo-with-table")) {
        // Held open for writing, so that opening it to read does not wait.
        writer = open(file.constData(), O_RDWR | O_NONBLOCK);
        QVERIFY(writer >= 0);
        const QByteArray table = otherTableBytes();
        QCOMPARE(write(writer, table.constData(), size_t(table.size())), ssize_t(table.size()));
    }

    const int result = inChild([&] { return loadReport(f.file()); });
    if (writer >= 0)
        close(writer);
    QVERIFY2(result != Blocked, "loading blocked on the file");
    QCOMPARE(result, 0);
}

void TestScoreFiles::saveReplacesLinkNotTarget_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("room");
    QTest::newRow("link to a file with other content") << "file" << true;
    QTest::newRow("dangling link") << "dangling" << true;
    QTest::newRow("link to a FIFO") << "fifo" << true;
    QTest::newRow("link to a device node") << "device" << true;
    QTest::newRow("link to a file, no room for a table") << "file" << false;
}

void TestScoreFiles::saveReplacesLinkNotTarget()
{
    QFETCH(QString, kind);
    QFETCH(bool, room);
    Folder f;
    const QString target = f.outside(QStringLiteral("target"));
    const QByteArray t = QFile::encodeName(target);
    const QByteArray victim = "a file of someone else's, not a table";
    if (kind == QLatin1String("file")) {
        QVERIFY(writeAll(target, victim));
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(mkfifo(t.constData(), 0644), 0);
    } else if (kind == QLatin1String("device")) {
        // A private node of the null device, so that nothing outside the
        // test's folder is at stake.
        if (!users::isRoot() || mknod(t.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("making a device node needs root and a system that allows it");
    }
    QCOMPARE(symlink(t.constData(), QFile::encodeName(f.file()).constData()), 0);

    // In a child: with the link left in place, a save would write into the
    // FIFO and wait there for a reader.
    const int saved = inChild(
        [&] {
            CScoreMng mng(f.file());
            fillDefaults(mng);
            return mng.SaveHiScore() ? 1 : 0;
        },
        Myself, room ? 0 : 50);
    QVERIFY2(saved != Blocked, "saving blocked");
    QCOMPARE(saved, room ? 1 : 0);

    const QFileInfo now(f.file());
    if (room) {
        QVERIFY(!now.isSymLink());
        QVERIFY(now.isFile());
        QCOMPARE(readAll(f.file()), defaultsBytes());
    } else {
        // A failed save leaves things as they were: the link, to its file.
        QCOMPARE(now.symLinkTarget(), target);
    }

    struct stat st;
    if (kind == QLatin1String("file")) {
        QCOMPARE(readAll(target), victim);
    } else if (kind == QLatin1String("dangling")) {
        QVERIFY(!QFileInfo::exists(target));
    } else {
        QCOMPARE(lstat(t.constData(), &st), 0);
        QVERIFY(kind == QLatin1String("fifo") ? S_ISFIFO(st.st_mode) : S_ISCHR(st.st_mode));
    }
    QCOMPARE(f.entries(), (QStringList{"scores.lock", "vemkoeasy.dat"}));
}

void TestScoreFiles::saveInFolderThatTakesNoNewFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("saves");
    QTest::newRow("writable file") << "file" << true;
    QTest::newRow("writable file, a size limit cuts the write off") << "file-limit" << false;
    QTest::newRow("no file yet") << "none" << false;
    QTest::newRow("link to a writable file") << "link" << false;
    QTest::newRow("FIFO") << "fifo" << false;
}

// A .vemko that may not be written but may hold a writable file: the table
// is written in place where that is safe, and nowhere else. A write cut off
// partway leaves the old table whole.
void TestScoreFiles::saveInFolderThatTakesNoNewFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, saves);
    Folder f;
    const QByteArray file = QFile::encodeName(f.file());
    const QString target = f.outside(QStringLiteral("target.dat"));
    const QByteArray old = otherTableBytes();
    if (kind.startsWith(QLatin1String("file")))
        QVERIFY(writeAll(f.file(), old));
    else if (kind == QLatin1String("link")) {
        QVERIFY(writeAll(target, old));
        QCOMPARE(symlink(QFile::encodeName(target).constData(), file.constData()), 0);
    } else if (kind == QLatin1String("fifo"))
        QCOMPARE(mkfifo(file.constData(), 0644), 0);
    f.giveToPlayer();
    QVERIFY(setMode(f.dir, 0555));

    const int result = inChild(
        [&] {
            CScoreMng mng(f.file());
            fillDefaults(mng);
            return mng.SaveHiScore() ? 1 : 0;
        },
        Player, kind == QLatin1String("file-limit") ? 50 : 0);
    if (result == NoUser)
        QSKIP("needs root, to run as an ordinary user");
    QVERIFY2(result != Blocked, "saving blocked");
    QCOMPARE(result, saves ? 1 : 0);

    if (kind == QLatin1String("file"))
        QCOMPARE(readAll(f.file()), defaultsBytes());
    if (kind == QLatin1String("file-limit"))
        QCOMPARE(readAll(f.file()), old);
    if (kind == QLatin1String("link")) {
        QCOMPARE(readAll(target), old);
        QVERIFY(QFileInfo(f.file()).isSymLink());
    }
    if (kind == QLatin1String("none"))
        QVERIFY(!QFileInfo::exists(f.file()));
    QVERIFY(f.entries().size() <= 1);
}

// A file whose owner took away every write permission stays as it is,
// whoever plays, root included.
void TestScoreFiles::readOnlyFileIsLeftAlone()
{
    for (const uid_t as : {Myself, Player}) {
        Folder f;
        const QByteArray old = otherTableBytes();
        QVERIFY(writeAll(f.file(), old));
        if (as == Player)
            f.giveToPlayer();
        QVERIFY(setMode(f.file(), 0444));
        const int result = inChild(
            [&] {
                CScoreMng mng(f.file());
                fillDefaults(mng);
                return mng.SaveHiScore() ? 1 : 0;
            },
            as);
        if (result == NoUser)
            QSKIP("needs root, to run as an ordinary user");
        QCOMPARE(result, 0);
        QCOMPARE(readAll(f.file()), old);
        struct stat st;
        QCOMPARE(stat(QFile::encodeName(f.file()).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0444));
    }
}

// One copy rewrites the table in place (its folder takes no new file, not
// even a lock file) over and over, the other loads it meanwhile: every load
// is one of the two whole tables, never a short or mixed one.
void TestScoreFiles::loadsDuringInPlaceRewritesAreWhole()
{
    if (!users::isRoot())
        QSKIP("needs root, to run as an ordinary user");
    Folder f;
    CScoreMng a(f.file()), b(f.file());
    fillDefaults(a);
    fillDefaults(b);
    b.RegistHiScore(QStringLiteral("BBBBBB"), 1);
    const QString tableA = text(a), tableB = text(b);
    QVERIFY(a.SaveHiScore());
    QCOMPARE(fileText(f.file()), tableA);
    QVERIFY(QFile::remove(f.file(QStringLiteral("scores.lock"))));
    f.giveToPlayer();
    QVERIFY(setMode(f.dir, 0555));

    // Counters both children see.
    auto *rewrites = static_cast<std::atomic<int> *>(
        mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS,
             -1, 0));
    QVERIFY(rewrites != MAP_FAILED);
    new (rewrites) std::atomic<int>(0);

    Background writer(Player, [&](int ready) {
        sayReady(ready);
        for (;;) {
            if (!a.SaveHiScore() || !b.SaveHiScore())
                _exit(1);
            rewrites->fetch_add(2);
        }
    });
    QVERIFY(writer.ready());
    // Loads until well over a thousand rewrites went by and at least 200
    // loads were made; reports how many loads saw something else.
    const int wrong = inChild(
        [&] {
            int loads = 0, bad = 0;
            while (loads < 200 || rewrites->load() < 1000) {
                ++loads;
                const QString seen = fileText(f.file());
                bad += seen != tableA && seen != tableB;
            }
            return qMin(bad, 100);
        },
        Player, 0, 30);
    writer.stop();
    munmap(rewrites, sizeof(std::atomic<int>));
    QVERIFY2(wrong != Blocked, "the loads did not get through");
    QCOMPARE(wrong, 0);
}

void TestScoreFiles::failedStoreKeepsTableAsOnDisk_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("reason");
    QTest::newRow("file without write permission")
        << "444" << int(CScoreMng::SAVE_READ_ONLY) << "Permission denied";
    QTest::newRow("folder that takes no new file, no table yet")
        << "folder-555" << int(CScoreMng::SAVE_READ_ONLY) << "Permission denied";
    QTest::newRow("a folder in the file's place")
        << "directory" << int(CScoreMng::SAVE_WRITE_ERROR) << "Is a directory";
    QTest::newRow("no folder") << "no-folder" << int(CScoreMng::SAVE_NO_FOLDER)
                               << "No such file or directory";
    QTest::newRow("size limit") << "limit" << int(CScoreMng::SAVE_DISK_FULL) << "File too large";
    QTest::newRow("size limit, written in place")
        << "limit-in-place" << int(CScoreMng::SAVE_DISK_FULL) << "File too large";
}

// A store that fails says why, changes nothing on disk, and leaves the
// table in memory as the file has it: the name does not show as kept.
void TestScoreFiles::failedStoreKeepsTableAsOnDisk()
{
    QFETCH(QString, kind);
    QFETCH(int, failure);
    QFETCH(QString, reason);
    Folder f;
    QString file = f.file();
    // The file holds another table than the one in memory, so that the
    // table after the store shows where it came from.
    if (kind == QLatin1String("444") || kind.startsWith(QLatin1String("limit")))
        QVERIFY(writeAll(file, otherTableBytes()));
    if (kind == QLatin1String("444"))
        QVERIFY(setMode(file, 0444));
    if (kind == QLatin1String("directory"))
        QVERIFY(QDir().mkdir(file));
    if (kind == QLatin1String("no-folder"))
        file = f.outside(QStringLiteral("missing/vemkoeasy.dat"));
    f.giveToPlayer();
    if (kind == QLatin1String("folder-555") || kind == QLatin1String("limit-in-place"))
        QVERIFY(setMode(f.dir, 0555));
    const QString before = fileText(file);
    const QByteArray bytesBefore = readAll(file);
    // What the table must show afterwards: the file's, or the game's
    // defaults where there is no whole table to read.
    CScoreMng defaults(file);
    fillDefaults(defaults);
    const QString shown = before == QLatin1String("(no whole table)") ? text(defaults) : before;

    // The child reports 0 when the store failed as expected and left the
    // table as shown; otherwise which check failed.
    const int result = inChild(
        [&] {
            CScoreMng mine(file);
            fillDefaults(mine);
            if (mine.StoreHiScore(QStringLiteral("LOST"), 1))
                return 1;
            if (mine.GetSaveFailure() != failure)
                return 10 + mine.GetSaveFailure();
            if (text(mine) != shown)
                return 2;
            const QString error = mine.GetSaveError();
            if (!error.contains(QFileInfo(file).path()) || !error.endsWith(reason))
                return 3;
            return 0;
        },
        Player, kind.startsWith(QLatin1String("limit")) ? 50 : 0);
    if (result == NoUser)
        QSKIP("needs root, to run as an ordinary user");
    QCOMPARE(result, 0);
    QCOMPARE(readAll(file), bytesBefore);
    QCOMPARE(fileText(file), before);
    for (const QString &entry : f.entries())
        QVERIFY2(!entry.startsWith(QLatin1String("vemkoeasy.dat.")), qPrintable(entry));
}

void TestScoreFiles::lockNeverStopsAStore_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("locked");
    QTest::newRow("holder killed with SIGKILL") << "killed" << true;
    QTest::newRow("lock file of another user, held") << "foreign" << false;
    QTest::newRow("link in the lock's place") << "link" << false;
    QTest::newRow("FIFO in the lock's place") << "fifo" << false;
    QTest::newRow("folder that takes no new file") << "readonly" << false;
}

// Whatever stands in the lock's way, storing a name neither waits nor
// fails: a lock whose holder died is free at once, and a lock that is not
// the player's own is not used at all.
void TestScoreFiles::lockNeverStopsAStore()
{
    QFETCH(QString, kind);
    QFETCH(bool, locked);
    if (!users::isRoot())
        QSKIP("needs root, to run as ordinary users");
    Folder f;
    const QString lock = f.file(QStringLiteral("scores.lock"));
    const QString outside = f.outside(QStringLiteral("outside"));
    std::unique_ptr<Background> holder;
    f.giveToPlayer();
    if (kind == QLatin1String("killed")) {
        holder = std::make_unique<Background>(Player, [&](int ready) {
            const CScoreLock held(CScoreFolder::open(f.dir));
            if (!held.isLocked())
                _exit(1);
            sayReady(ready);
            pause();
        });
        QVERIFY(holder->ready());
        holder->stop();
    } else if (kind == QLatin1String("foreign")) {
        // A folder both may write, and another user's lock file in it,
        // held for as long as the test runs.
        QVERIFY(users::give(f.dir, Other));
        QVERIFY(setMode(f.dir, 0777));
        holder = std::make_unique<Background>(Other, [&](int ready) {
            const int fd = open(QFile::encodeName(lock).constData(), O_RDONLY | O_CREAT, 0644);
            if (fd < 0 || flock(fd, LOCK_EX) != 0)
                _exit(1);
            sayReady(ready);
            pause();
        });
        QVERIFY(holder->ready());
    } else if (kind == QLatin1String("link")) {
        QVERIFY(writeAll(outside, "not a lock"));
        QVERIFY(users::give(outside, Player));
        QCOMPARE(symlink(QFile::encodeName(outside).constData(),
                         QFile::encodeName(lock).constData()),
                 0);
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(mkfifo(QFile::encodeName(lock).constData(), 0644), 0);
        QVERIFY(users::give(lock, Player));
    } else {
        QVERIFY(writeAll(f.file(), otherTableBytes()));
        QVERIFY(users::give(f.file(), Player));
        QVERIFY(setMode(f.dir, 0555));
    }

    // Bits: 1 stored, 2 the lock was had, 4 it had to be waited for.
    const int result = inChild(
        [&] {
            const CScoreFolder folder = CScoreFolder::open(f.dir);
            int bits = 0;
            {
                const CScoreLock probe(folder);
                bits |= (probe.isLocked() ? 2 : 0) | (probe.hadToWait() ? 4 : 0);
            }
            CScoreMng mng(folder, QStringLiteral("vemkoeasy.dat"));
            fillDefaults(mng);
            return bits | (mng.StoreHiScore(QStringLiteral("STORED"), 1) ? 1 : 0);
        },
        Player);
    holder.reset();
    QVERIFY2(result != Blocked, "storing blocked");
    QVERIFY(result >= 0);
    QVERIFY2(!(result & 4), "the store waited for the lock");
    QCOMPARE(bool(result & 2), locked);
    QVERIFY(result & 1);
    QVERIFY(fileText(f.file()).startsWith(QLatin1String("STORED|1 ")));
    if (kind == QLatin1String("link"))
        QCOMPARE(readAll(outside), QByteArray("not a lock"));
}

// Twenty copies store a name at the same instant, ten into each level's
// table; each table must then hold all ten, 50 rounds out of 50.
void TestScoreFiles::twentyCopiesStoringAtOnceKeepEveryName()
{
    if (!users::isRoot())
        QSKIP("needs root, to run as an ordinary user");
    Folder f;
    f.giveToPlayer();
    const int rounds = 50;
    const int copies = 20;
    int roundsWithLoss = 0;
    QString firstLoss;
    for (int round = 0; round < rounds; ++round) {
        QFile::remove(f.file(QStringLiteral("vemkoeasy.dat")));
        QFile::remove(f.file(QStringLiteral("vemkohard.dat")));
        int go[2];
        QVERIFY(pipe(go) == 0);
        QList<pid_t> pids;
        for (int i = 0; i < copies; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                close(go[1]);
                alarm(20);
                if (!users::become(Player))
                    _exit(101);
                CScoreMng mine(f.file(i % 2 ? QStringLiteral("vemkohard.dat")
                                            : QStringLiteral("vemkoeasy.dat")));
                fillDefaults(mine);
                char c;
                (void)!read(go[0], &c, 1); // returns when the parent closes its end
                _exit(mine.StoreHiScore(QStringLiteral("N%1").arg(i), 1 + i) ? 0 : 1);
            }
            QVERIFY(pid > 0);
            pids << pid;
        }
        close(go[0]);
        close(go[1]);
        int failedStores = 0;
        for (const pid_t pid : pids) {
            int status = 0;
            QCOMPARE(waitpid(pid, &status, 0), pid);
            failedStores += !WIFEXITED(status) || WEXITSTATUS(status) != 0;
        }
        QCOMPARE(failedStores, 0);

        for (int level = 0; level < 2; ++level) {
            QString expected;
            for (int i = level; i < copies; i += 2)
                expected += QStringLiteral("N%1|%2 ").arg(i).arg(1 + i);
            const QString got = fileText(f.file(level ? QStringLiteral("vemkohard.dat")
                                                      : QStringLiteral("vemkoeasy.dat")));
            if (got != expected) {
                if (firstLoss.isEmpty())
                    firstLoss = QStringLiteral("round %1: %2").arg(round).arg(got);
                ++roundsWithLoss;
                break;
            }
        }
    }
    QVERIFY2(roundsWithLoss == 0, qPrintable(QStringLiteral("%1 of %2 rounds lost names; %3")
                                                 .arg(roundsWithLoss)
                                                 .arg(rounds)
                                                 .arg(firstLoss)));
}

// Another user made the folder in a shared place and swaps the table's file
// for a link to a file of the player's as fast as they can, while the
// player stores name after name: the player's file is never touched, and
// nothing is written outside the folder.
void TestScoreFiles::linkRaceNeverWritesOutsideTheFolder()
{
    if (!users::isRoot())
        QSKIP("needs root, to run as ordinary users");
    QTemporaryDir tmp;
    QVERIFY(setMode(tmp.path(), 0755));
    const QString shared = tmp.filePath(QStringLiteral("shared"));
    const QString home = tmp.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkdir(shared) && QDir().mkdir(home));
    QVERIFY(setMode(shared, 01777));
    const QString folder = shared + QStringLiteral("/.vemko");
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(users::give(folder, Other));
    QVERIFY(setMode(folder, 0777));
    const QString bashrc = home + QStringLiteral("/.bashrc");
    const QByteArray mine = "# the player's own settings\n";
    QVERIFY(writeAll(bashrc, mine));
    QVERIFY(users::give(home, Player));
    const QStringList homeBefore = QDir(home).entryList(QDir::AllEntries | QDir::Hidden);
    const QByteArray table = QFile::encodeName(folder + QStringLiteral("/vemkoeasy.dat"));
    const QByteArray target = QFile::encodeName(bashrc);

    Background swapper(Other, [&](int ready) {
        sayReady(ready);
        for (;;) {
            unlink(table.constData());
            (void)!symlink(target.constData(), table.constData());
        }
    });
    QVERIFY(swapper.ready());
    // 0: the player's file stayed as it was after every one of 300 stores,
    // of which at least one was kept; 1 ... 99 a store changed it;
    // 100 none was kept.
    const int result = inChild(
        [&] {
            CScoreMng mng(QFile::decodeName(table));
            fillDefaults(mng);
            int kept = 0;
            for (int i = 0; i < 300; ++i) {
                kept += mng.StoreHiScore(QStringLiteral("PLAYER"), 100 + i);
                if (readAll(bashrc) != mine)
                    return 1 + qMin(i, 98);
            }
            return kept > 0 ? 0 : 100;
        },
        Player, 0, 30);
    swapper.stop();
    QVERIFY2(result != Blocked, "storing blocked");
    QVERIFY2(result == 0 || result == 100,
             qPrintable(QStringLiteral("the player's file changed at store %1").arg(result)));
    QCOMPARE(result, 0);
    QCOMPARE(readAll(bashrc), mine);
    QCOMPARE(QDir(home).entryList(QDir::AllEntries | QDir::Hidden), homeBefore);
}

QTEST_GUILESS_MAIN(TestScoreFiles)
#include "tst_scorefiles.moc"
