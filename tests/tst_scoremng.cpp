/*
 * Exercises CScoreMng, the ten-place high score table, in memory and through its file. Most tests
 * build a table with fillDefaults or RegistHiScore, act on it, and read it back rank by rank
 * through the helpers scores and names. File tests compare saved bytes with fixtures from the
 * corpus, or load the result into a second CScoreMng on the same path. Sort order is not in the
 * file, so a fresh object that should rank low scores first needs SetOrder(false) before it loads
 * or registers.
 */
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <climits>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "score/Score.h"
#include "score/ScoreMng.h"
#include "tests/support/scorefiles.h"

namespace {

using namespace scorefiles;

// Walks the ranks upward from 1 until GetHiScore returns false, so the result holds the unbroken
// run of filled ranks, best first. An empty table gives an empty list.
QList<int> scores(CScoreMng &mng)
{
    QList<int> out;
    QString name;
    int score = 0;
    for (int rank = 1; mng.GetHiScore(rank, &name, &score); ++rank)
        out << score;
    return out;
}

// Uses the same walk as scores(), so index i in both lists describes the same entry, rank i + 1.
QStringList names(CScoreMng &mng)
{
    QStringList out;
    QString name;
    int score = 0;
    for (int rank = 1; mng.GetHiScore(rank, &name, &score); ++rank)
        out << name;
    return out;
}

int entryCount(CScoreMng &mng)
{
    return int(scores(mng).size());
}

// Runs a save in a child process whose files may not grow beyond `limit`
// bytes; returns SaveHiScore's result as the child reports it, or -1 when
// the child did not finish normally.
int saveUnderFileSizeLimit(CScoreMng &mng, rlim_t limit)
{
    // The limit is set in a child because a lowered hard limit cannot be raised again by an
    // ordinary process, and it would hold for the tests that follow. The child works on a copy of
    // mng, so the parent's table is unchanged, while files it writes are real.
    const pid_t pid = fork();
    if (pid == 0) {
        // By default, passing the file size limit raises SIGXFSZ and kills the process. With the
        // signal ignored the write fails with an error instead, which SaveHiScore can report.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit rl;
        rl.rlim_cur = limit;
        rl.rlim_max = limit;
        if (setrlimit(RLIMIT_FSIZE, &rl) != 0)
            _exit(3);
        // _exit skips exit handlers and the flushing of stdio buffers copied from the parent,
        // which could otherwise print test output twice.
        _exit(mng.SaveHiScore() ? 1 : 0);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    const int code = WEXITSTATUS(status);
    // Codes 0 and 1 carry SaveHiScore's result. The 3 from a failed setrlimit becomes -1, so a
    // limit that was never applied cannot pass for a failed save.
    return code <= 1 ? code : -1;
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data is not a test
// itself: it fills the rows for its namesake, which then runs once per row.
class TestScoreMng : public QObject
{
    Q_OBJECT

private slots:
    void rankingAgainstDefaults_data();
    void rankingAgainstDefaults();
    void equalToWorstIsDropped();
    void tieGoesBelowOlderEntry();
    void registerIntoEmptyTable();
    void higherIsBetterOrder();
    void getHiScoreOutsideRanks_data();
    void getHiScoreOutsideRanks();
    void initEmptiesTable();

    void savedBytesMatchFixture();
    void saveCutsLongNamesAndNonLatin1();
    void saveOfPartialTable();
    void trailingSpacesRoundTrip();
    void saveReplacesOldFile();
    void saveIntoMissingDirectoryFails();
    void failedWriteKeepsOldFile();

    void missingFileLeavesTable();
    void corpusLoads_data();
    void corpusLoads();
    void corpusContents();
    void cutShortFileMergesWithDefaults();
    void everyCorpusFileLoadsSafely();

    void storeStartsFromTheFile_data();
    void storeStartsFromTheFile();
};

void TestScoreMng::rankingAgainstDefaults_data()
{
    QTest::addColumn<int>("score");
    QTest::addColumn<bool>("ranks");
    // Low scores are better here and the worst default is 350, so a result must be strictly below
    // 350 to rank. Zero is no lower bound: negative scores rank too.
    QTest::newRow("349") << 349 << true;
    QTest::newRow("350 equals the worst") << 350 << false;
    QTest::newRow("351") << 351 << false;
    QTest::newRow("best") << 1 << true;
    QTest::newRow("negative") << -5 << true;
    QTest::newRow("INT_MAX") << INT_MAX << false;
    QTest::newRow("INT_MIN") << INT_MIN << true;
}

void TestScoreMng::rankingAgainstDefaults()
{
    QFETCH(int, score);
    QFETCH(bool, ranks);
    // Nothing in this test loads or saves, so the path is only there to satisfy the constructor.
    CScoreMng mng(QStringLiteral("unused.dat"));
    fillDefaults(mng);
    QCOMPARE(mng.IsRankIn(score), ranks);
}

void TestScoreMng::equalToWorstIsDropped()
{
    CScoreMng mng(QStringLiteral("unused.dat"));
    fillDefaults(mng);
    const QStringList before = names(mng);
    // RegistHiScore returns true although the entry is dropped, so its result does not tell
    // whether a score made the table. IsRankIn answers that.
    QVERIFY(mng.RegistHiScore(QStringLiteral("NEW"), 350));
    QCOMPARE(names(mng), before);
    QCOMPARE(scores(mng).last(), 350);
}

void TestScoreMng::tieGoesBelowOlderEntry()
{
    CScoreMng mng(QStringLiteral("unused.dat"));
    fillDefaults(mng);
    QVERIFY(mng.RegistHiScore(QStringLiteral("NEW"), 280));
    // The new 280 lands at rank 3 or 4 depending on how ties are broken. The older RIVAD keeps
    // rank 3, NEW takes rank 4, and the last entry, with 350, falls off the full table.
    QCOMPARE(scores(mng),
             (QList<int>{240, 270, 280, 280, 290, 300, 310, 320, 330, 340}));
    QCOMPARE(names(mng).at(2), QStringLiteral("RIVAD"));
    QCOMPARE(names(mng).at(3), QStringLiteral("NEW"));
    QVERIFY(!names(mng).contains(QStringLiteral("HOWK")));
}

void TestScoreMng::registerIntoEmptyTable()
{
    CScoreMng mng(QStringLiteral("unused.dat"));
    mng.SetOrder(false);
    // IsRankIn and RegistHiScore differ on an empty table: the first says no, yet the
    // registrations below are all accepted. A caller that asks IsRankIn first would never fill an
    // empty table.
    QVERIFY(!mng.IsRankIn(300)); // nothing to beat in an empty table
    mng.RegistHiScore(QStringLiteral("A"), 300);
    mng.RegistHiScore(QStringLiteral("B"), 200);
    mng.RegistHiScore(QStringLiteral("C"), 250);
    QCOMPARE(scores(mng), (QList<int>{200, 250, 300}));
    QCOMPARE(names(mng), (QStringList{"B", "C", "A"}));
    QCOMPARE(mng.GetHiScore(4), 0);
}

void TestScoreMng::higherIsBetterOrder()
{
    // No SetOrder call: this covers the order a new object starts with, where higher scores come
    // first.
    CScoreMng mng(QStringLiteral("unused.dat"));
    mng.RegistHiScore(QStringLiteral("A"), 10);
    mng.RegistHiScore(QStringLiteral("B"), 30);
    mng.RegistHiScore(QStringLiteral("C"), 20);
    mng.RegistHiScore(QStringLiteral("D"), 20);
    QCOMPARE(names(mng), (QStringList{"B", "C", "D", "A"}));
    // Six entries of 5 bring the table from four to ten. Only a full table has a worst entry to
    // beat, so 5 now ties and fails while 6 ranks. The 40 registered next then pushes out one of
    // the fives.
    for (int i = 0; i < 6; ++i)
        mng.RegistHiScore(QStringLiteral("F"), 5);
    QVERIFY(!mng.IsRankIn(5));
    QVERIFY(mng.IsRankIn(6));
    mng.RegistHiScore(QStringLiteral("G"), 40);
    QCOMPARE(scores(mng), (QList<int>{40, 30, 20, 20, 10, 5, 5, 5, 5, 5}));
}

void TestScoreMng::getHiScoreOutsideRanks_data()
{
    QTest::addColumn<int>("rank");
    QTest::newRow("0") << 0;
    QTest::newRow("11") << 11;
    QTest::newRow("-1") << -1;
    // The extreme values catch a range check that does arithmetic on the rank first, since INT_MIN
    // - 1 overflows.
    QTest::newRow("INT_MIN") << INT_MIN;
    QTest::newRow("INT_MAX") << INT_MAX;
    // Rank 4 is within the ten places, but the test registers only three entries.
    QTest::newRow("empty slot") << 4;
}

void TestScoreMng::getHiScoreOutsideRanks()
{
    QFETCH(int, rank);
    CScoreMng mng(QStringLiteral("unused.dat"));
    mng.RegistHiScore(QStringLiteral("A"), 7);
    mng.RegistHiScore(QStringLiteral("B"), 8);
    mng.RegistHiScore(QStringLiteral("C"), 9);
    // Marker values show that a failed lookup leaves both outputs as they were, so a caller cannot
    // rely on them being cleared.
    QString name = QStringLiteral("untouched");
    int score = 12345;
    QVERIFY(!mng.GetHiScore(rank, &name, &score));
    QCOMPARE(name, QStringLiteral("untouched"));
    QCOMPARE(score, 12345);
    QCOMPARE(mng.GetHiScore(rank), 0);
    QVERIFY(mng.GetHiScore(1, &name, &score));
    QCOMPARE(name, QStringLiteral("C"));
    QCOMPARE(score, 9);
}

void TestScoreMng::initEmptiesTable()
{
    CScoreMng mng(QStringLiteral("unused.dat"));
    fillDefaults(mng);
    mng.InitHiScore();
    QCOMPARE(entryCount(mng), 0);
    // 999 is worse than every default, so it would be dropped had the old entries stayed. Its
    // place as the only entry shows the table really is empty.
    mng.RegistHiScore(QStringLiteral("X"), 999);
    QCOMPARE(scores(mng), QList<int>{999});
}

void TestScoreMng::savedBytesMatchFixture()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("table.dat"));
    CScoreMng mng(path);
    fillDefaults(mng);
    QVERIFY(mng.SaveHiScore());
    const QByteArray saved = readAll(path);
    // 4 bytes of header plus ten records of 11 bytes make 114.
    QCOMPARE(saved.size(), 114);
    QCOMPARE(saved, readAll(corpus(QStringLiteral("defaults.dat"))));
}

void TestScoreMng::saveCutsLongNamesAndNonLatin1()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.dat"));
    CScoreMng mng(path);
    fillDefaults(mng);
    mng.RegistHiScore(QStringLiteral("ABCDEFGHIJ"), 1);
    mng.RegistHiScore(QString::fromUtf8("\xc3\xa9X\xe2\x82\xacYZ"), 2); // éX€YZ
    QVERIFY(mng.SaveHiScore());
    const QByteArray saved = readAll(path);
    QCOMPARE(saved.size(), 114);
    // A record is six name bytes, a zero byte and the score as four bytes, lowest first. The first
    // record starts at offset 4 and the second at 4 + 11 = 15. The explicit length 11 is needed
    // because the literals contain zero bytes, where QByteArray would otherwise stop.
    QCOMPARE(saved.mid(4, 11), QByteArray("ABCDEF\0\x01\0\0\0", 11));
    QCOMPARE(saved.mid(15, 11), QByteArray("\xe9X\0YZ\0\0\x02\0\0\0", 11));

    CScoreMng back(path);
    back.SetOrder(false);
    QVERIFY(back.DownLoadHiScore());
    // The euro sign has no Latin-1 code and was saved as a zero byte. Loading ends a name at its
    // first zero, so YZ is in the file but does not come back.
    QCOMPARE(names(back).mid(0, 2),
             (QStringList{QStringLiteral("ABCDEF"), QString(QChar(0xe9)) + 'X'}));
}

void TestScoreMng::saveOfPartialTable()
{
    // Only the present records are written; loading them back fails at the
    // missing fourth record, so the game would merge in its defaults.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.dat"));
    CScoreMng mng(path);
    mng.SetOrder(false);
    mng.RegistHiScore(QStringLiteral("A"), 3);
    mng.RegistHiScore(QStringLiteral("B"), 1);
    mng.RegistHiScore(QStringLiteral("C"), 2);
    QVERIFY(mng.SaveHiScore());
    QCOMPARE(readAll(path).size(), 4 + 3 * 11);

    CScoreMng back(path);
    back.SetOrder(false);
    QVERIFY(!back.DownLoadHiScore());
    QCOMPARE(names(back), (QStringList{"B", "C", "A"}));
}

void TestScoreMng::trailingSpacesRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.dat"));
    CScoreMng mng(path);
    mng.SetOrder(false);
    // The three letters and three spaces fill the six-byte name field exactly. Trimming on either
    // save or load would break the comparisons below.
    mng.RegistHiScore(QStringLiteral("BOB   "), 100);
    // Starting at 1 leaves out the first default, so BOB takes its place and the table has exactly
    // the ten entries a load needs to succeed.
    for (int i = 1; i < 10; ++i)
        mng.RegistHiScore(QString::fromLatin1(DefaultResults[i].name), DefaultResults[i].score);
    QVERIFY(mng.SaveHiScore());
    QCOMPARE(readAll(path), readAll(corpus(QStringLiteral("trailing_spaces.dat"))));

    CScoreMng back(path);
    back.SetOrder(false);
    QVERIFY(back.DownLoadHiScore());
    QCOMPARE(names(back).first(), QStringLiteral("BOB   "));
}

void TestScoreMng::saveReplacesOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.dat"));
    // The old file is longer than the 114 bytes of a table, so leftover bytes at the end would
    // show up if the save only wrote over its start.
    QVERIFY(writeAll(path, QByteArray(300, 'x')));
    CScoreMng mng(path);
    fillDefaults(mng);
    QVERIFY(mng.SaveHiScore());
    QCOMPARE(readAll(path), readAll(corpus(QStringLiteral("defaults.dat"))));
    // scores.lock stays in the directory after a save. The exact listing also proves that no
    // temporary file is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"scores.lock", "table.dat"}));
}

void TestScoreMng::saveIntoMissingDirectoryFails()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/table.dat"));
    CScoreMng mng(path);
    fillDefaults(mng);
    QVERIFY(!mng.SaveHiScore());
    QVERIFY(!QFile::exists(path));
    // A failed save must not create the missing directory either.
    QVERIFY(!QDir(dir.filePath(QStringLiteral("missing"))).exists());
}

void TestScoreMng::failedWriteKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.dat"));
    // The old content is a valid table that differs from the defaults in memory, so the comparison
    // can tell an untouched file from a rewritten one.
    const QByteArray old = readAll(corpus(QStringLiteral("trailing_spaces.dat")));
    QVERIFY(writeAll(path, old));

    CScoreMng mng(path);
    fillDefaults(mng);
    // 50 bytes cut the save off in the fifth record.
    QCOMPARE(saveUnderFileSizeLimit(mng, 50), 0);
    QCOMPARE(readAll(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"scores.lock", "table.dat"}));

    // The same child with room enough saves, so the limit is what failed.
    QCOMPARE(saveUnderFileSizeLimit(mng, 200), 1);
    QCOMPARE(readAll(path), readAll(corpus(QStringLiteral("defaults.dat"))));
}

void TestScoreMng::missingFileLeavesTable()
{
    QTemporaryDir dir;
    CScoreMng mng(dir.filePath(QStringLiteral("absent.dat")));
    fillDefaults(mng);
    QVERIFY(!mng.DownLoadHiScore());
    QCOMPARE(entryCount(mng), 10);
    QCOMPARE(scores(mng).first(), 240);

    // A directory where the file should be neither loads nor takes a save.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("table.dat")));
    CScoreMng onDir(dir.filePath(QStringLiteral("table.dat")));
    fillDefaults(onDir);
    QVERIFY(!onDir.DownLoadHiScore());
    QCOMPARE(entryCount(onDir), 10);
    QVERIFY(!onDir.SaveHiScore());
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("table.dat"))).isDir());
}

// The third column is the number of entries left in the table after the load, also when it fails.
// A bad header leaves none, while a file cut short keeps the whole records before the cut: three
// or nine. Bytes after the tenth record do not make a load fail.
void TestScoreMng::corpusLoads_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<int>("records");
    const struct {
        const char *file;
        bool loads;
        int records;
    } cases[] = {
        {"defaults.dat", true, 10},          {"empty.dat", false, 0},
        {"short_version.dat", false, 0},     {"version_only.dat", false, 0},
        {"wrong_version.dat", false, 0},     {"version_big_endian.dat", false, 0},
        {"cut_mid_record.dat", false, 3},    {"cut_after_nine.dat", false, 9},
        {"longer.dat", true, 10},            {"descending.dat", true, 10},
        {"trailing_spaces.dat", true, 10},   {"latin1_high.dat", true, 10},
        {"no_terminator.dat", true, 10},     {"inner_zero.dat", true, 10},
        {"empty_names.dat", true, 10},       {"extreme_scores.dat", true, 10},
        {"random_whole.dat", false, 0},      {"random_records.dat", true, 10},
    };
    for (const auto &c : cases)
        QTest::newRow(c.file) << QString::fromLatin1(c.file) << c.loads << c.records;
}

void TestScoreMng::corpusLoads()
{
    QFETCH(QString, file);
    QFETCH(bool, loads);
    QFETCH(int, records);
    QVERIFY(QFile::exists(corpus(file)));
    CScoreMng mng(corpus(file));
    mng.SetOrder(false);
    QCOMPARE(mng.DownLoadHiScore(), loads);
    QCOMPARE(entryCount(mng), records);
}

void TestScoreMng::corpusContents()
{
    auto load = [](CScoreMng &mng) {
        mng.SetOrder(false);
        QVERIFY(mng.DownLoadHiScore());
    };
    {
        // The load ranks the records itself and does not rely on their order in the file.
        CScoreMng mng(corpus(QStringLiteral("descending.dat")));
        load(mng);
        QCOMPARE(scores(mng),
                 (QList<int>{240, 270, 280, 290, 300, 310, 320, 330, 340, 350}));
        QCOMPARE(names(mng).first(), QStringLiteral("OXU"));
    }
    {
        CScoreMng mng(corpus(QStringLiteral("latin1_high.dat")));
        load(mng);
        // Bytes above 0x7f map one to one to the characters with the same code, including 0x80 and
        // 0x81, as Latin-1 and not as UTF-8.
        const QString first = QString(QChar(0xe9)) + 't' + QChar(0xe9);
        const QString second = QString(QChar(0xff)) + QChar(0xfe) + QChar(0x80)
                               + QChar(0x81) + QChar(0xa0) + QChar(0xc0);
        QCOMPARE(names(mng).mid(0, 2), (QStringList{first, second}));
    }
    {
        CScoreMng mng(corpus(QStringLiteral("no_terminator.dat")));
        load(mng);
        QCOMPARE(names(mng).at(0), QStringLiteral("ABCDEF"));
        QCOMPARE(names(mng).at(1), QString(6, QChar(0xff)));
    }
    {
        CScoreMng mng(corpus(QStringLiteral("inner_zero.dat")));
        load(mng);
        QCOMPARE(names(mng).first(), QStringLiteral("AB"));
    }
    {
        CScoreMng mng(corpus(QStringLiteral("extreme_scores.dat")));
        load(mng);
        // Comparing scores by subtraction would overflow between INT_MIN and INT_MAX and misplace
        // these entries.
        QCOMPARE(scores(mng), (QList<int>{INT_MIN, -1, 0, 310, 320, 330, 340, 350,
                                          INT_MAX, INT_MAX}));
        QCOMPARE(names(mng).mid(0, 3), (QStringList{"MIN", "NEG", "ZERO"}));
    }
}

void TestScoreMng::cutShortFileMergesWithDefaults()
{
    CScoreMng mng(corpus(QStringLiteral("cut_mid_record.dat")));
    mng.SetOrder(false);
    QVERIFY(!mng.DownLoadHiScore());
    QCOMPARE(scores(mng), (QList<int>{240, 270, 280}));
    // The three loaded records stay, and the ten defaults are added to them. Of these 13 the best
    // ten remain, so 240, 270 and 280 appear twice and 330, 340 and 350 drop out.
    for (const DefaultResult &r : DefaultResults)
        mng.RegistHiScore(QString::fromLatin1(r.name), r.score);
    QCOMPARE(scores(mng),
             (QList<int>{240, 240, 270, 270, 280, 280, 290, 300, 310, 320}));
}

// Every file of the corpus, including any added later, loads into a sound
// table, and whatever was loaded survives a save and a reload unchanged.
void TestScoreMng::everyCorpusFileLoadsSafely()
{
    const QDir dir(QStringLiteral(VEMKO_TEST_DATA "/scores"));
    const QStringList files = dir.entryList({QStringLiteral("*.dat")}, QDir::Files);
    // Guards against a wrong data path, where the loop would run zero times and the test would
    // pass. 18 is the number of files listed in corpusLoads_data.
    QVERIFY(files.size() >= 18);
    QTemporaryDir out;
    for (const QString &file : files) {
        CScoreMng mng(dir.filePath(file));
        mng.SetOrder(false);
        // The result is ignored on purpose, since some files are meant to fail. The checks below
        // apply to whatever entries remain.
        mng.DownLoadHiScore();

        const QList<int> s = scores(mng);
        const QStringList n = names(mng);
        for (int rank = int(s.size()) + 1; rank <= 10; ++rank)
            QVERIFY2(mng.GetHiScore(rank) == 0, qPrintable(file));
        for (int i = 1; i < s.size(); ++i)
            QVERIFY2(s[i - 1] <= s[i], qPrintable(file));
        for (const QString &name : n)
            QVERIFY2(name.size() <= 6, qPrintable(file));

        const QString copy = out.filePath(file);
        CScoreMng writer(copy);
        writer.SetOrder(false);
        // Entries go in best first, and ties rank below older entries, so the writer ends up with
        // the same order as the loaded table.
        for (int i = 0; i < s.size(); ++i)
            writer.RegistHiScore(n[i], s[i]);
        QVERIFY2(writer.SaveHiScore(), qPrintable(file));
        CScoreMng reader(copy);
        reader.SetOrder(false);
        // A reload succeeds only with all ten records. A shorter table is still saved and read
        // back, but DownLoadHiScore returns false.
        QCOMPARE(reader.DownLoadHiScore(), s.size() == 10);
        QCOMPARE(scores(reader), s);
        QCOMPARE(names(reader), n);
    }
}

void TestScoreMng::storeStartsFromTheFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<int>>("expected");
    // What the file holds when the name is stored, and the table after.
    QTest::newRow("another copy's result")
        << "other" << QList<int>{100, 200, 240, 270, 280, 290, 300, 310, 320, 330};
    QTest::newRow("no file") << "" << QList<int>{200, 240, 270, 280, 290, 300, 310, 320, 330, 340};
    QTest::newRow("cut short")
        << "cut_mid_record.dat" << QList<int>{200, 240, 270, 280, 290, 300, 310, 320, 330, 340};
    QTest::newRow("foreign") << "random_whole.dat"
                             << QList<int>{200, 240, 270, 280, 290, 300, 310, 320, 330, 340};
}

// Storing reads the file again: a whole table there is what the result goes
// into; anything less leaves the table in memory as it is, never doubled.
void TestScoreMng::storeStartsFromTheFile()
{
    QFETCH(QString, file);
    QFETCH(QList<int>, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vemkoeasy.dat"));
    CScoreMng mine(path);
    // mine takes its table before the other copy writes the file, so its memory is out of date
    // when it stores. OTHER can only appear in it through a fresh read.
    fillDefaults(mine);
    if (file == QLatin1String("other")) {
        CScoreMng other(path);
        fillDefaults(other);
        QVERIFY(other.StoreHiScore(QStringLiteral("OTHER"), 100));
    } else if (!file.isEmpty()) {
        QVERIFY(QFile::copy(corpus(file), path));
    }

    QVERIFY(mine.StoreHiScore(QStringLiteral("MINE"), 200));
    QCOMPARE(scores(mine), expected);
    QVERIFY(names(mine).contains(QStringLiteral("MINE")));
    QCOMPARE(names(mine).contains(QStringLiteral("OTHER")), file == QLatin1String("other"));
    CScoreMng back(path);
    back.SetOrder(false);
    QVERIFY(back.DownLoadHiScore());
    // StoreHiScore also saves, so the file must match the table in memory without a separate
    // SaveHiScore call.
    QCOMPARE(scores(back), scores(mine));
    QCOMPARE(names(back), names(mine));
    // Nothing but the table and the lock's file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"scores.lock", "vemkoeasy.dat"}));
}

// Gives the test a main() with a QCoreApplication and no GUI, so it needs no display. The moc
// include is required because the Q_OBJECT class is defined in a source file instead of a header.
QTEST_GUILESS_MAIN(TestScoreMng)
#include "tst_scoremng.moc"
