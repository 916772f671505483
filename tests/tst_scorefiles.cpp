// A table's file where the player's system is unkind: special files, links
// and folders that may not be written. Each case that could hang or that
// needs other permissions runs in a child process of its own.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "score/ScoreMng.h"
#include "tests/support/scorefiles.h"

namespace {

using namespace scorefiles;

const uid_t Nobody = 65534;

QByteArray defaultsBytes()
{
    return readAll(corpus(QStringLiteral("defaults.dat")));
}

// A table whose file differs from the defaults, to tell the two apart.
QByteArray otherTableBytes()
{
    return readAll(corpus(QStringLiteral("trailing_spaces.dat")));
}

bool isRoot()
{
    return geteuid() == 0;
}

enum ChildEnd { NoUser = -3, Blocked = -2, Crashed = -1 };

// Runs fn in a child process, as the ordinary user `nobody` when `asNobody`
// and the test runs as root (an ordinary user stays who it is). Returns
// fn's result (0 ... 100), Blocked when the child was still stuck after
// ten seconds, NoUser when it could not become `nobody`, Crashed when it
// ended otherwise.
int inChild(const std::function<int()> &fn, bool asNobody = false, rlim_t fileLimit = 0)
{
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(10);
        if (asNobody && isRoot()) {
            if (setgroups(0, nullptr) != 0 || setresgid(Nobody, Nobody, Nobody) != 0
                || setresuid(Nobody, Nobody, Nobody) != 0)
                _exit(101);
        }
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

// Hands a folder tree to `nobody`, so that a child running as that user
// meets only the permission bits the test sets.
void giveToNobody(const QString &path)
{
    if (!isRoot())
        return;
    QVERIFY(chown(QFile::encodeName(path).constData(), Nobody, Nobody) == 0);
    QDir dir(path);
    for (const QFileInfo &fi : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                 | QDir::NoDotAndDotDot)) {
        if (fi.isDir() && !fi.isSymLink())
            giveToNobody(fi.filePath());
        else
            QVERIFY(lchown(QFile::encodeName(fi.filePath()).constData(), Nobody, Nobody) == 0);
    }
}

// The folder a case works in, under a temporary folder that `nobody` may
// enter; chmod'ed back on the way out so that it can be removed.
struct Folder {
    QTemporaryDir tmp;
    QString dir;
    Folder()
    {
        dir = tmp.filePath(QStringLiteral(".vemko"));
        QDir().mkdir(dir);
        chmod(QFile::encodeName(tmp.path()).constData(), 0755);
    }
    ~Folder() { chmod(QFile::encodeName(dir).constData(), 0755); }
    QString file() const { return dir + QStringLiteral("/vemkoeasy.dat"); }
    QString outside(const QString &name) const { return tmp.filePath(name); }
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
    void lockNeverStopsAStore_data();
    void lockNeverStopsAStore();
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
        if (!isRoot() || mknod(t.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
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
        false, room ? 0 : 50);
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
    QCOMPARE(QDir(f.dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                   | QDir::NoDotAndDotDot),
             QStringList{"vemkoeasy.dat"});
}

void TestScoreFiles::saveInFolderThatTakesNoNewFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("saves");
    QTest::newRow("writable file") << "file" << true;
    QTest::newRow("writable file, no room for a whole table") << "file-limit" << false;
    QTest::newRow("no file yet") << "none" << false;
    QTest::newRow("link to a writable file") << "link" << false;
    QTest::newRow("FIFO") << "fifo" << false;
}

// A .vemko that may not be written but may hold a writable file: the table
// is written in place where that is safe, and nowhere else.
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
    giveToNobody(f.tmp.path());
    QCOMPARE(chmod(QFile::encodeName(f.dir).constData(), 0555), 0);

    const int result = inChild(
        [&] {
            CScoreMng mng(f.file());
            fillDefaults(mng);
            return mng.SaveHiScore() ? 1 : 0;
        },
        true, kind == QLatin1String("file-limit") ? 50 : 0);
    if (result == NoUser)
        QSKIP("cannot run as the ordinary user nobody (65534) here");
    QVERIFY2(result != Blocked, "saving blocked");
    QCOMPARE(result, saves ? 1 : 0);

    if (kind == QLatin1String("file"))
        QCOMPARE(readAll(f.file()), defaultsBytes());
    if (kind == QLatin1String("link")) {
        QCOMPARE(readAll(target), old);
        QVERIFY(QFileInfo(f.file()).isSymLink());
    }
    if (kind == QLatin1String("none"))
        QVERIFY(!QFileInfo::exists(f.file()));
    QVERIFY(QDir(f.dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                  | QDir::NoDotAndDotDot)
                .size()
            <= 1);
}

// A file whose owner took away every write permission stays as it is,
// whoever plays, root included.
void TestScoreFiles::readOnlyFileIsLeftAlone()
{
    for (const bool asNobody : {false, true}) {
        Folder f;
        const QByteArray old = otherTableBytes();
        QVERIFY(writeAll(f.file(), old));
        giveToNobody(f.tmp.path());
        QCOMPARE(chmod(QFile::encodeName(f.file()).constData(), 0444), 0);
        const int result = inChild(
            [&] {
                CScoreMng mng(f.file());
                fillDefaults(mng);
                return mng.SaveHiScore() ? 1 : 0;
            },
            asNobody);
        if (result == NoUser)
            QSKIP("cannot run as the ordinary user nobody (65534) here");
        QCOMPARE(result, 0);
        QCOMPARE(readAll(f.file()), old);
        struct stat st;
        QCOMPARE(stat(QFile::encodeName(f.file()).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0444));
    }
}

void TestScoreFiles::lockNeverStopsAStore_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("lock left by a copy that died") << "dead";
    QTest::newRow("FIFO in the lock's place") << "fifo";
    QTest::newRow("folder that takes no new file") << "readonly";
}

// Whatever stands in the lock's way, storing a name neither hangs nor fails.
void TestScoreFiles::lockNeverStopsAStore()
{
    QFETCH(QString, kind);
    Folder f;
    const QString lock = f.dir + QStringLiteral("/vemko.lock");
    if (kind == QLatin1String("dead")) {
        // A lock file as a crashed copy leaves it: its process is gone.
        const pid_t pid = fork();
        if (pid == 0) {
            QLockFile held(lock);
            _exit(held.tryLock(0) ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(waitpid(pid, &status, 0), pid);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QVERIFY(QFileInfo::exists(lock));
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(mkfifo(QFile::encodeName(lock).constData(), 0644), 0);
    } else {
        QVERIFY(writeAll(f.file(), otherTableBytes()));
        giveToNobody(f.tmp.path());
        QCOMPARE(chmod(QFile::encodeName(f.dir).constData(), 0555), 0);
    }

    const int stored = inChild(
        [&] {
            CScoreMng mng(f.file());
            fillDefaults(mng);
            return mng.StoreHiScore(QStringLiteral("STORED"), 1) ? 1 : 0;
        },
        kind == QLatin1String("readonly"));
    if (stored == NoUser)
        QSKIP("cannot run as the ordinary user nobody (65534) here");
    QVERIFY2(stored != Blocked, "storing blocked");
    QCOMPARE(stored, 1);
    CScoreMng back(f.file());
    back.SetOrder(false);
    QVERIFY(back.DownLoadHiScore());
    QString name;
    int score = 0;
    QVERIFY(back.GetHiScore(1, &name, &score));
    QCOMPARE(name, QStringLiteral("STORED"));
    if (kind == QLatin1String("dead"))
        QVERIFY(!QFileInfo::exists(lock)); // taken over and released
}

QTEST_GUILESS_MAIN(TestScoreFiles)
#include "tst_scorefiles.moc"
