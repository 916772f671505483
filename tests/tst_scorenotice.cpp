// A name that cannot be kept is not lost silently: the running game, as an
// ordinary user, stores a name where that fails, and its best-times list
// then says so in one line under the table, the table stays as the file has
// it, the file stays as it was, and standard error gives one line with the
// place and the system's reason. Copies of the game are this program run
// with "--child" (tests/support/gamecopies.h).
//
// The read-only and the full file system are mounted in a mount namespace
// of this test's own, which its copies share; nothing of the machine's own
// mounts changes.
#include <QImage>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "game/DefaultResults.h"
#include "tests/support/gamecopies.h"
#include "testsupport.h"

namespace {

using namespace gamecopies;
using users::Other;
using users::Player;
using users::setMode;

bool g_bOwnMounts = false;

// A file system mounted for one case, gone with it.
class Mount
{
public:
    // A tmpfs of `size` bytes over the folder, owned by the player.
    static bool tmpfs(Mount &m, const QString &folder, int size)
    {
        const QByteArray options = QStringLiteral("size=%1,mode=0755,uid=%2,gid=%2")
                                       .arg(size).arg(Player).toLatin1();
        return m.take(folder, mount("vemko-test", QFile::encodeName(folder).constData(), "tmpfs", 0,
                                    options.constData()) == 0);
    }
    // The folder as it is, but read-only.
    static bool readOnly(Mount &m, const QString &folder)
    {
        const QByteArray f = QFile::encodeName(folder);
        if (!m.take(folder, mount(f.constData(), f.constData(), nullptr, MS_BIND, nullptr) == 0))
            return false;
        return mount(nullptr, f.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr)
               == 0;
    }
    ~Mount()
    {
        if (!m_strFolder.isEmpty())
            umount2(QFile::encodeName(m_strFolder).constData(), MNT_DETACH);
    }

private:
    bool take(const QString &folder, bool mounted)
    {
        if (mounted)
            m_strFolder = folder;
        return mounted;
    }
    QString m_strFolder;
};

// Fills the file system that holds the folder to the last byte.
bool fill(const QString &folder)
{
    QFile filler(folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size()) {
    }
    while (filler.write(block.left(1)) == 1) {
    }
    return true;
}

// The pixels in which two frames differ, as one rectangle.
QRect difference(const QImage &a, const QImage &b)
{
    QRect r;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                r |= QRect(x, y, 1, 1);
    return r;
}

QString defaultsText()
{
    CScoreMng t(QStringLiteral("unused"));
    t.SetOrder(false);
    for (const DefaultResult &r : DefaultResults)
        t.RegistHiScore(QString::fromLatin1(r.name), r.score);
    return tableText(&t);
}

} // namespace

class TestScoreNotice : public QObject
{
    Q_OBJECT

private slots:
    void nameNotKeptIsSaid_data();
    void nameNotKeptIsSaid();
};

void TestScoreNotice::nameNotKeptIsSaid_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("notice");
    // The end of the line standard error gets for the store, after the
    // place: the system's reason.
    QTest::addColumn<QString>("reason");
    QTest::newRow("HOME not set") << "home-unset" << "NOT SAVED: NO FOLDER"
                                  << "HOME is not set";
    QTest::newRow("HOME missing") << "home-missing" << "NOT SAVED: NO FOLDER"
                                  << "No such file or directory";
    QTest::newRow("HOME not writable") << "home-readonly" << "NOT SAVED: READ-ONLY"
                                       << "Permission denied";
    QTest::newRow("the home's .vemko of another user")
        << "home-foreign" << "NOT SAVED: NOT YOUR FOLDER" << "it belongs to another user";
    QTest::newRow("read-only file system") << "mount-readonly" << "NOT SAVED: READ-ONLY"
                                           << "Read-only file system";
    QTest::newRow("disk full") << "mount-full" << "NOT SAVED: DISK FULL"
                               << "No space left on device";
    QTest::newRow("file size limit") << "limit" << "NOT SAVED: DISK FULL" << "File too large";
    QTest::newRow("table without write permission")
        << "444" << "NOT SAVED: READ-ONLY" << "Permission denied";
    QTest::newRow("a folder in the table's place") << "directory" << "NOT SAVED: WRITE ERROR"
                                                   << "Is a directory";
}

void TestScoreNotice::nameNotKeptIsSaid()
{
    QFETCH(QString, kind);
    QFETCH(QString, notice);
    QFETCH(QString, reason);
    if (!users::canRunAs(Player))
        QSKIP("needs root and setpriv, to run as an ordinary user");
    if (kind.startsWith(QLatin1String("mount")) && !g_bOwnMounts)
        QSKIP("needs a mount namespace of the test's own");
    Place p;
    Mount mounted;
    const QString table = QStringLiteral(VEMKO_TEST_DATA "/scores/trailing_spaces.dat");
    Copy::Options as = p.as(Player);
    QString work = p.work;
    // Where the game keeps its tables in this case, and whether it says
    // at start that it cannot keep any.
    QString folder = p.work + QStringLiteral("/.vemko");
    bool saidAtStart = true;

    if (kind.startsWith(QLatin1String("home"))) {
        // A working folder that takes no .vemko sends the game home.
        QVERIFY(setMode(p.work, 0555));
        folder = p.home + QStringLiteral("/.vemko");
        if (kind == QLatin1String("home-unset"))
            as.home.clear();
        if (kind == QLatin1String("home-missing")) {
            as.home = p.tmp.filePath(QStringLiteral("missing"));
            folder = as.home + QStringLiteral("/.vemko");
        }
        if (kind == QLatin1String("home-foreign")) {
            QVERIFY(QDir().mkdir(folder));
            QVERIFY(QFile::copy(table, folder + QStringLiteral("/vemkoeasy.dat")));
            QVERIFY(users::give(folder, Other));
        }
    } else if (kind.startsWith(QLatin1String("mount"))) {
        // Started at home, on a file system of its own.
        work = p.home;
        folder = p.home + QStringLiteral("/.vemko");
        if (kind == QLatin1String("mount-full"))
            QVERIFY(Mount::tmpfs(mounted, p.home, 64 * 1024));
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(QFile::copy(table, folder + QStringLiteral("/vemkoeasy.dat")));
        QVERIFY(users::give(folder, Player));
        if (kind == QLatin1String("mount-full"))
            QVERIFY(fill(p.home));
        else
            QVERIFY(Mount::readOnly(mounted, p.home));
        saidAtStart = false;
    } else {
        QVERIFY(QDir().mkdir(folder));
        if (kind == QLatin1String("directory"))
            QVERIFY(QDir().mkdir(folder + QStringLiteral("/vemkoeasy.dat")));
        else
            QVERIFY(QFile::copy(table, folder + QStringLiteral("/vemkoeasy.dat")));
        if (kind == QLatin1String("limit"))
            as.fileLimit = 50;
        QVERIFY(users::give(folder, Player));
        if (kind == QLatin1String("444"))
            QVERIFY(setMode(folder + QStringLiteral("/vemkoeasy.dat"), 0444));
        saidAtStart = false;
    }
    if (kind == QLatin1String("home-readonly"))
        QVERIFY(setMode(p.home, 0555));
    const QString file = folder + QStringLiteral("/vemkoeasy.dat");
    const QByteArray before = readAll(file);
    // What the game shows: the file's table when it reads a whole one
    // there; it does not read a folder that is not the player's own.
    const bool whole = fileTable(file) != QLatin1String("(no whole table)");
    const QString shown =
        whole && kind != QLatin1String("home-foreign") ? fileTable(file) : defaultsText();

    Copy game(work, p.run, as);
    QVERIFY2(game.line() == QLatin1String("ready"), "the game did not start");
    QCOMPARE(game.table(QStringLiteral("easy")), shown);
    const QString beforePng = p.run + QStringLiteral("/before.png");
    const QString afterPng = p.run + QStringLiteral("/after.png");
    QCOMPARE(game.ask(QStringLiteral("frame easy ") + beforePng), QStringLiteral("saved"));
    QCOMPARE(game.ask(QStringLiteral("notice easy")), QStringLiteral("(none)"));

    QCOMPARE(game.ask(QStringLiteral("store easy KEPT 30")), QStringLiteral("failed"));
    QCOMPARE(game.ask(QStringLiteral("notice easy")), notice);
    // The table shows as the file has it, without the name.
    QCOMPARE(game.table(QStringLiteral("easy")), shown);
    QCOMPARE(game.ask(QStringLiteral("frame easy ") + afterPng), QStringLiteral("saved"));
    QVERIFY(game.quit());
    QCOMPARE(readAll(file), before);
    QCOMPARE(QFileInfo(file).isDir(), kind == QLatin1String("directory"));

    // The frame changed only in one line under the list, wholly inside
    // the 240-pixel frame.
    const QImage was(beforePng), now(afterPng);
    QCOMPARE(now.size(), QSize(240, 320));
    const QRect line = difference(was, now);
    QVERIFY2(!line.isEmpty(), "no notice on the best-times screen");
    QVERIFY2(line.top() >= 290 && line.bottom() <= 319 && line.left() >= 1 && line.right() <= 238,
             qPrintable(QStringLiteral("notice at %1,%2 %3x%4")
                            .arg(line.x()).arg(line.y()).arg(line.width()).arg(line.height())));
    QVERIFY(line.height() <= 14);

    // Standard error: why no folder could be had, once, where that was the
    // trouble; then one line for the name, with the place and the reason.
    QStringList said = game.gameMessages();
    if (saidAtStart) {
        QVERIFY2(!said.isEmpty(), "nothing said at start");
        const QString start = said.takeFirst();
        QVERIFY2(start.startsWith(QLatin1String("vemko2: the best times cannot be kept: "))
                     && start.endsWith(reason),
                 qPrintable(start));
    }
    QCOMPARE(said.size(), 1);
    const QString store = said.first();
    QVERIFY2(store.startsWith(QLatin1String("vemko2: the best time of KEPT was not kept: "))
                 && store.endsWith(reason),
             qPrintable(store));
    if (kind != QLatin1String("home-unset"))
        QVERIFY2(store.contains(QDir(folder).absolutePath()), qPrintable(store));
}

// Before any thread starts: a process with threads cannot leave its mount
// namespace. Mounts made here stay here.
VEMKO_COPIES_MAIN(TestScoreNotice, [] {
    g_bOwnMounts = unshare(CLONE_NEWNS) == 0
                   && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
})

#include "tst_scorenotice.moc"
