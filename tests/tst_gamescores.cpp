// The running game and its score files: started where the files are hostile,
// where the working folder takes no scores or is not the player's own, after
// a save was cut off, and two copies at once. Copies of the game are this
// program run with "--child" (tests/support/gamecopies.h).
#include <QDirIterator>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include "score/ScoreFolder.h"
#include "score/ScoreLock.h"
#include "score/ScoreMng.h"
#include "tests/support/TestGameWidget.h"
#include "tests/support/gamecopies.h"
#include "testsupport.h"

namespace {

using namespace gamecopies;
using users::Other;
using users::Player;
using users::setMode;

} // namespace

class TestGameScores : public QObject
{
    Q_OBJECT

private slots:
    void specialFilesDoNotStopTheStart();
    void scoresFindAFolder_data();
    void scoresFindAFolder();
    void leftoversOfCutSavesAreRemovedAtStart();
    void leftoverOfARunningSaveIsKept();
    void twoCopiesKeepBothNames();
};

// A FIFO as the easy file and a link to one as the hard file: the game
// starts, shows the defaults and stores a name over the FIFO.
void TestGameScores::specialFilesDoNotStopTheStart()
{
    Place p;
    const QString dir = p.work + QStringLiteral("/.vemko");
    QVERIFY(QDir().mkdir(dir));
    QCOMPARE(mkfifo(QFile::encodeName(dir + "/vemkoeasy.dat").constData(), 0644), 0);
    QCOMPARE(mkfifo(QFile::encodeName(p.tmp.filePath("fifo")).constData(), 0644), 0);
    QCOMPARE(symlink(QFile::encodeName(p.tmp.filePath("fifo")).constData(),
                     QFile::encodeName(dir + "/vemkohard.dat").constData()),
             0);

    Copy game(p.work, p.run, {p.home});
    QVERIFY2(game.line() == QLatin1String("ready"), "the game did not start");
    for (const char *level : {"easy", "hard"})
        QVERIFY(game.table(QLatin1String(level)).startsWith(QLatin1String("OXU|240\nPLOMA|270\n")));
    QCOMPARE(game.ask(QStringLiteral("store easy FIFO 30")), QStringLiteral("stored"));
    QVERIFY(game.quit());
    QVERIFY(fileTable(dir + "/vemkoeasy.dat").startsWith(QLatin1String("FIFO  |30\nOXU|240\n")));
}

void TestGameScores::scoresFindAFolder_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("inHome");
    // What standard error says about the working folder's .vemko, if
    // anything: why it was passed over.
    QTest::addColumn<QString>("why");
    QTest::newRow("writable working folder") << "plain" << false << "";
    QTest::newRow("a file named .vemko") << "vemko-is-file" << true << "";
    QTest::newRow("working folder not writable") << "work-readonly" << true << "";
    QTest::newRow(".vemko not writable, holds no table") << "vemko-readonly" << true << "";
    QTest::newRow(".vemko not writable, its table is") << "vemko-readonly-table" << false << "";
    QTest::newRow(".vemko of another user in a shared folder")
        << "foreign" << true << "it belongs to another user";
    QTest::newRow("own .vemko, group-writable") << "group-writable" << true
                                                << "others may write to it";
    QTest::newRow("own .vemko, world-writable") << "world-writable" << true
                                                << "others may write to it";
    QTest::newRow(".vemko a link of another user's to the player's folder")
        << "foreign-link" << true << "it is a link of another user's";
    QTest::newRow("own link to a folder of another user's")
        << "link-to-foreign" << true << "it leads to a folder of another user's";
    QTest::newRow("own link to an own folder") << "own-link" << false << "";
}

// Where a stored name goes: the working folder's .vemko where it is the
// player's own and can take the table, the home folder's otherwise; never
// nowhere, and never into a folder someone else may write. A folder passed
// over as not the player's own is said, in one line, and left untouched.
void TestGameScores::scoresFindAFolder()
{
    QFETCH(QString, setup);
    QFETCH(bool, inHome);
    QFETCH(QString, why);
    if (!users::canRunAs(Player))
        QSKIP("needs root and setpriv, to run as ordinary users");
    Place p;
    const QString workDir = p.work + QStringLiteral("/.vemko");
    const QString homeDir = p.home + QStringLiteral("/.vemko");
    const QString elsewhere = p.tmp.filePath(QStringLiteral("elsewhere"));
    const QString defaults = QStringLiteral(VEMKO_TEST_DATA "/scores/defaults.dat");
    const QByteArray vemko = QFile::encodeName(workDir);
    QVERIFY(p.giveTo(Player));
    if (setup == QLatin1String("vemko-is-file")) {
        QVERIFY(QFile::copy(defaults, workDir));
    } else if (setup.startsWith(QLatin1String("vemko-readonly"))) {
        QVERIFY(QDir().mkdir(workDir));
        if (setup.endsWith(QLatin1String("table")))
            QVERIFY(QFile::copy(defaults, workDir + "/vemkoeasy.dat"));
    } else if (setup == QLatin1String("foreign") || setup == QLatin1String("world-writable")
               || setup == QLatin1String("group-writable")) {
        QVERIFY(QDir().mkdir(workDir));
    } else if (setup.contains(QLatin1String("link"))) {
        QVERIFY(QDir().mkdir(elsewhere));
        QCOMPARE(symlink(QFile::encodeName(elsewhere).constData(), vemko.constData()), 0);
    }
    QVERIFY(p.giveTo(Player));
    // The shared cases: a working folder like /tmp, where anyone may make
    // things, and in it what the other user made.
    if (setup == QLatin1String("foreign") || setup == QLatin1String("foreign-link"))
        QVERIFY(setMode(p.work, 01777));
    if (setup == QLatin1String("foreign")) {
        QVERIFY(users::give(workDir, Other));
        QVERIFY(setMode(workDir, 0777));
    }
    if (setup == QLatin1String("foreign-link"))
        QCOMPARE(lchown(vemko.constData(), Other, Other), 0);
    if (setup == QLatin1String("link-to-foreign"))
        QVERIFY(users::give(elsewhere, Other));
    if (setup == QLatin1String("world-writable"))
        QVERIFY(setMode(workDir, 0777));
    if (setup == QLatin1String("group-writable"))
        QVERIFY(setMode(workDir, 0775));
    if (setup == QLatin1String("work-readonly"))
        QVERIFY(setMode(p.work, 0555));
    if (setup.startsWith(QLatin1String("vemko-readonly")))
        QVERIFY(setMode(workDir, 0555));
    const QStringList workBefore = QDir(p.work).entryList(QDir::AllEntries | QDir::Hidden);
    const QStringList vemkoBefore = QDir(workDir).entryList(QDir::AllEntries | QDir::Hidden);

    Copy game(p.work, p.run, p.as(Player));
    QVERIFY2(game.line() == QLatin1String("ready"), "the game did not start");
    QCOMPARE(game.ask(QStringLiteral("store easy KEPT 30")), QStringLiteral("stored"));
    const QString inMemory = game.table(QStringLiteral("easy"));
    QVERIFY(game.quit());

    const QString kept = inHome ? homeDir
                         : setup == QLatin1String("own-link") ? elsewhere
                                                               : workDir;
    QCOMPARE(fileTable(kept + QStringLiteral("/vemkoeasy.dat")), inMemory);
    QVERIFY(inMemory.startsWith(QLatin1String("KEPT  |30\nOXU|240\n")));
    if (inHome) {
        QCOMPARE(QDir(p.work).entryList(QDir::AllEntries | QDir::Hidden), workBefore);
        QCOMPARE(QDir(workDir).entryList(QDir::AllEntries | QDir::Hidden), vemkoBefore);
        if (setup == QLatin1String("vemko-is-file"))
            QCOMPARE(readAll(workDir), readAll(defaults));
        if (setup.contains(QLatin1String("link")))
            QVERIFY(QDir(elsewhere).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System
                                            | QDir::NoDotAndDotDot));
    } else {
        QVERIFY(!QFileInfo::exists(homeDir));
    }
    const QStringList said = game.gameMessages();
    if (why.isEmpty()) {
        QCOMPARE(said, QStringList());
    } else {
        QCOMPARE(said, QStringList{QStringLiteral("vemko2: not using %1: %2; the best times are "
                                                  "kept in %3")
                                       .arg(workDir, why, homeDir)});
    }
}

// Temporary files of saves that were cut off go at the next start; nothing
// else in the folder is touched, not even a file named like one that is
// not the player's own.
void TestGameScores::leftoversOfCutSavesAreRemovedAtStart()
{
    ScopedWorkDir wd;
    QVERIFY(QDir().mkdir(".vemko"));
    const QStringList leftovers = {"vemkoeasy.dat.JiDIGR", "vemkohard.dat.a1B2c3"};
    const QStringList kept = {"vemkoeasy.dat",         "vemkoeasy.dat.bak",
                              "vemkoeasy.dat.JiDIGRx", "vemkoeasy.dat.JiDIG",
                              "notes.dat.JiDIGR",      "vemkoeasyXdat.JiDIGR",
                              "vemkohard.dat.-_+Q=8",  "vemkohard.dat.Others"};
    for (const QString &name : leftovers + kept)
        QVERIFY(QFile::copy(QStringLiteral(VEMKO_TEST_DATA "/scores/defaults.dat"),
                            ".vemko/" + name));
    if (users::isRoot())
        QVERIFY(users::give(QStringLiteral(".vemko/vemkohard.dat.Others"), Other));
    QVERIFY(QDir().mkdir(".vemko/vemkohard.dat.ABCDEF"));
    QVERIFY(QFile::link(wd.file("outside"), ".vemko/vemkoeasy.dat.QWERTY"));
    QFile outside(wd.file("outside"));
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.close();

    CTestGameWidget w;
    QStringList expected = kept;
    if (!users::isRoot())
        expected.removeOne(QStringLiteral("vemkohard.dat.Others"));
    expected << "vemkohard.dat.ABCDEF"
             << "vemkoeasy.dat.QWERTY"
             << "scores.lock";
    expected.sort();
    QCOMPARE(QDir(".vemko").entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                          | QDir::NoDotAndDotDot,
                                      QDir::Name),
             expected);
    QVERIFY(QFileInfo::exists(wd.file("outside")));
}

// While another copy holds the score lock it may be in the middle of a
// save: its temporary file is no leftover and stays.
void TestGameScores::leftoverOfARunningSaveIsKept()
{
    ScopedWorkDir wd;
    QVERIFY(QDir().mkdir(".vemko"));
    QFile temp(".vemko/vemkoeasy.dat.AbCdEf");
    QVERIFY(temp.open(QIODevice::WriteOnly));
    temp.close();
    const QStringList files{QStringLiteral("vemkoeasy.dat")};
    {
        // Another copy's lock: its own opening of the folder and the file.
        const CScoreLock other(CScoreFolder::open(".vemko"));
        QVERIFY(other.isLocked());
        QCOMPARE(CScoreFolder::open(".vemko").removeLeftovers(files), 0);
        QVERIFY(temp.exists());
    }
    QCOMPARE(CScoreFolder::open(".vemko").removeLeftovers(files), 1);
    QVERIFY(!temp.exists());
}

// Two copies started together, each storing names: every name survives.
// The first two stores are in turn, each copy having loaded the defaults
// before either stored; the rest run at the same time.
void TestGameScores::twoCopiesKeepBothNames()
{
    Place p;
    Copy a(p.work, p.run, {p.home}), b(p.work, p.run, {p.home});
    QCOMPARE(a.line(), QStringLiteral("ready"));
    QCOMPARE(b.line(), QStringLiteral("ready"));
    const QString file = p.work + QStringLiteral("/.vemko/vemkoeasy.dat");

    QCOMPARE(a.ask(QStringLiteral("store easy AA 11")), QStringLiteral("stored"));
    QCOMPARE(b.ask(QStringLiteral("store easy BA 21")), QStringLiteral("stored"));
    const QString afterB = b.table(QStringLiteral("easy"));
    QCOMPARE(fileTable(file), afterB);
    QVERIFY2(afterB.startsWith(QLatin1String("AA    |11\nBA    |21\nOXU|240\n")),
             qPrintable(afterB));

    const char *const letters = "BCDE";
    for (int i = 0; i < 4; ++i) {
        a.send(QStringLiteral("store easy A%1 %2").arg(QLatin1Char(letters[i])).arg(12 + i));
        b.send(QStringLiteral("store easy B%1 %2").arg(QLatin1Char(letters[i])).arg(22 + i));
    }
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(a.line(), QStringLiteral("stored"));
        QCOMPARE(b.line(), QStringLiteral("stored"));
    }
    QVERIFY(a.quit());
    QVERIFY(b.quit());

    QString expected;
    for (const char copy : {'A', 'B'})
        for (int i = 0; i < 5; ++i)
            expected += QStringLiteral("%1%2    |%3\n")
                            .arg(QLatin1Char(copy))
                            .arg(QLatin1Char("ABCDE"[i]))
                            .arg((copy == 'A' ? 11 : 21) + i);
    QCOMPARE(fileTable(file), expected);
    QVERIFY(!QFile::exists(p.work + QStringLiteral("/.vemko/vemkohard.dat")));
}

VEMKO_COPIES_MAIN(TestGameScores, [] {})

#include "tst_gamescores.moc"
