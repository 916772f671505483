// The running game and its score files: started where the files are hostile
// or the working folder takes no scores, after a save was cut off, and two
// copies at once. Copies of the game are this program run with "--child":
// it builds the game widget in its working folder and takes commands on
// standard input (see runChild).
#include <QDirIterator>
#include <QFile>
#include <QLockFile>
#include <QProcess>

#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "game/gameWidget.h"
#include "objects/fish.h"
#include "score/ScoreMng.h"
#include "score/stopwatch.h"
#include "tests/support/TestGameWidget.h"
#include "tests/support/stylus.h"
#include "testsupport.h"

namespace {

using S = CGameWidget;
using stylus::tap;

const uid_t Nobody = 65534;

bool isRoot()
{
    return geteuid() == 0;
}

// Whether a copy can be started as `nobody` (root in a container may not
// have that user mapped, and setpriv must be there).
bool canRunAsNobody()
{
    if (!isRoot())
        return true;
    return QProcess::execute(QStringLiteral("setpriv"),
                             {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                              QStringLiteral("--clear-groups"), QStringLiteral("true")})
           == 0;
}

// Plays a round on the chosen level to the clear screen: every fish lies
// wholly over the scoop at the lift.
void winRound(CTestGameWidget &w, bool hard)
{
    w.setState(S::STATE_TITLE);
    if (w.levelSelector().IsHardSelected() != hard)
        tap(w, hard ? 150 : 90, 220);
    tap(w, 100, 249);
    stylus::drag(w, 124, 124);
    for (int i = 0; i < 15; ++i)
        w.fish(i)->setVisible(false);
    tap(w, 5, 5);
    for (int i = 0; i < 15; ++i) {
        CFish *f = w.fish(i);
        w.setUpWHFish(f);
        f->setWay(0);
        f->setRealPos(90, 100);
        f->setVisible(true);
    }
    tap(w, 5, 5);
}

// Clears a round in `seconds` and types `name` (capitals) on the keyboard.
bool storeName(CTestGameWidget &w, bool hard, const QString &name, int seconds)
{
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

QString tableText(CScoreMng *t)
{
    QString out;
    QString name;
    int score = 0;
    for (int r = 1; t->GetHiScore(r, &name, &score); ++r)
        out += name + QLatin1Char('|') + QString::number(score) + QLatin1Char('\n');
    return out;
}

// Commands: "store easy|hard NAME SECONDS" answers "stored" or "failed";
// "table easy|hard" answers the table, one "NAME|score" line a rank, then
// "end"; "quit" ends the copy. "ready" is said once the widget stands.
int runChild()
{
    CTestGameWidget w;
    std::cout << "ready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '));
        const bool hard = words.value(1) == QLatin1String("hard");
        if (words.value(0) == QLatin1String("store") && words.size() == 4) {
            const bool ok = storeName(w, hard, words[2], words[3].toInt());
            std::cout << (ok ? "stored" : "failed") << std::endl;
        } else if (words.value(0) == QLatin1String("table")) {
            std::cout << tableText(hard ? w.hardScore() : w.easyScore()).toStdString() << "end"
                      << std::endl;
        } else if (words.value(0) == QLatin1String("quit")) {
            return 0;
        }
    }
    return 0;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

QString fileTable(const QString &path)
{
    CScoreMng t(path);
    t.SetOrder(false);
    if (!t.DownLoadHiScore())
        return QStringLiteral("(no whole table)");
    return tableText(&t);
}

// One running copy of the game, in its own process.
class Copy
{
public:
    // Starts a copy in `workDir` with the given home folder, as `nobody`
    // when asked and the test runs as root.
    Copy(const QString &workDir, const QString &home, bool asNobody = false)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
        QDir().mkpath(home + QStringLiteral("/run"));
        chmod(QFile::encodeName(home + QStringLiteral("/run")).constData(), 0700);
        m_proc.setProcessEnvironment(env);
        m_proc.setWorkingDirectory(workDir);
        m_proc.setProcessChannelMode(QProcess::SeparateChannels);
        const QString self = QCoreApplication::applicationFilePath();
        if (asNobody && isRoot()) {
            chown(QFile::encodeName(home + QStringLiteral("/run")).constData(), Nobody, Nobody);
            m_proc.start(QStringLiteral("setpriv"),
                         {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                          QStringLiteral("--clear-groups"), self, QStringLiteral("--child")});
        } else {
            m_proc.start(self, {QStringLiteral("--child")});
        }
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
            if (!m_proc.waitForReadyRead(10000))
                return QString();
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

private:
    QProcess m_proc;
};

// A temporary folder with a working folder and a home folder in it, which
// `nobody` may enter; permissions are set back on the way out.
struct Place {
    QTemporaryDir tmp;
    QString work = tmp.filePath(QStringLiteral("work"));
    QString home = tmp.filePath(QStringLiteral("home"));
    Place()
    {
        QDir().mkdir(work);
        QDir().mkdir(home);
        chmod(QFile::encodeName(tmp.path()).constData(), 0755);
    }
    ~Place()
    {
        QDirIterator it(tmp.path(), QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            chmod(QFile::encodeName(it.next()).constData(), 0755);
    }
    void giveToNobody()
    {
        if (!isRoot())
            return;
        QDirIterator it(tmp.path(), QDir::AllEntries | QDir::Hidden | QDir::System
                                        | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            lchown(QFile::encodeName(it.next()).constData(), Nobody, Nobody);
    }
};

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

    Copy game(p.work, p.home);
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
    QTest::addColumn<bool>("asNobody");
    QTest::addColumn<bool>("inHome");
    QTest::newRow("writable working folder") << "plain" << false << false;
    QTest::newRow("a file named .vemko") << "vemko-is-file" << false << true;
    QTest::newRow("working folder not writable") << "work-readonly" << true << true;
    QTest::newRow(".vemko not writable, holds no table") << "vemko-readonly" << true << true;
    QTest::newRow(".vemko not writable, its table is") << "vemko-readonly-table" << true << false;
}

// Where a stored name goes: the working folder's .vemko where it can take
// the table, the home folder's otherwise; never nowhere.
void TestGameScores::scoresFindAFolder()
{
    QFETCH(QString, setup);
    QFETCH(bool, asNobody);
    QFETCH(bool, inHome);
    if (asNobody && !canRunAsNobody())
        QSKIP("cannot run as the ordinary user nobody (65534) here");
    Place p;
    const QString workDir = p.work + QStringLiteral("/.vemko");
    const QString homeDir = p.home + QStringLiteral("/.vemko");
    const QString defaults = QStringLiteral(VEMKO_TEST_DATA "/scores/defaults.dat");
    if (setup == QLatin1String("vemko-is-file")) {
        QVERIFY(QFile::copy(defaults, workDir));
    } else if (setup.startsWith(QLatin1String("vemko-readonly"))) {
        QVERIFY(QDir().mkdir(workDir));
        if (setup.endsWith(QLatin1String("table")))
            QVERIFY(QFile::copy(defaults, workDir + "/vemkoeasy.dat"));
    }
    if (asNobody)
        p.giveToNobody();
    if (setup == QLatin1String("work-readonly"))
        QCOMPARE(chmod(QFile::encodeName(p.work).constData(), 0555), 0);
    if (setup.startsWith(QLatin1String("vemko-readonly"))) {
        if (QFile::exists(workDir + "/vemkoeasy.dat"))
            QCOMPARE(chmod(QFile::encodeName(workDir + "/vemkoeasy.dat").constData(), 0644), 0);
        QCOMPARE(chmod(QFile::encodeName(workDir).constData(), 0555), 0);
    }
    const QStringList workBefore = QDir(p.work).entryList(QDir::AllEntries | QDir::Hidden);

    Copy game(p.work, p.home, asNobody);
    QVERIFY2(game.line() == QLatin1String("ready"), "the game did not start");
    QCOMPARE(game.ask(QStringLiteral("store easy KEPT 30")), QStringLiteral("stored"));
    const QString inMemory = game.table(QStringLiteral("easy"));
    QVERIFY(game.quit());

    const QString file = (inHome ? homeDir : workDir) + QStringLiteral("/vemkoeasy.dat");
    QCOMPARE(fileTable(file), inMemory);
    QVERIFY(inMemory.startsWith(QLatin1String("KEPT  |30\nOXU|240\n")));
    if (inHome) {
        QCOMPARE(QDir(p.work).entryList(QDir::AllEntries | QDir::Hidden), workBefore);
        if (setup == QLatin1String("vemko-is-file"))
            QCOMPARE(readAll(workDir), readAll(defaults));
    } else {
        QVERIFY(!QFileInfo::exists(homeDir));
    }
}

// Temporary files of saves that were cut off go at the next start; nothing
// else in the folder is touched.
void TestGameScores::leftoversOfCutSavesAreRemovedAtStart()
{
    ScopedWorkDir wd;
    QVERIFY(QDir().mkdir(".vemko"));
    const QStringList leftovers = {"vemkoeasy.dat.JiDIGR", "vemkohard.dat.a1B2c3"};
    const QStringList kept = {"vemkoeasy.dat",         "vemkoeasy.dat.bak",
                              "vemkoeasy.dat.JiDIGRx", "vemkoeasy.dat.JiDIG",
                              "notes.dat.JiDIGR",      "vemkoeasyXdat.JiDIGR",
                              "vemkohard.dat.-_+Q=8"};
    for (const QString &name : leftovers + kept)
        QVERIFY(QFile::copy(QStringLiteral(VEMKO_TEST_DATA "/scores/defaults.dat"),
                            ".vemko/" + name));
    QVERIFY(QDir().mkdir(".vemko/vemkohard.dat.ABCDEF"));
    QVERIFY(QFile::link(wd.file("outside"), ".vemko/vemkoeasy.dat.QWERTY"));
    QFile outside(wd.file("outside"));
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.close();

    CTestGameWidget w;
    QStringList expected = kept;
    expected << "vemkohard.dat.ABCDEF"
             << "vemkoeasy.dat.QWERTY";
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
    QLockFile other(wd.file(".vemko/vemko.lock"));
    QVERIFY(other.tryLock(0));
    QFile temp(".vemko/vemkoeasy.dat.AbCdEf");
    QVERIFY(temp.open(QIODevice::WriteOnly));
    temp.close();
    {
        CTestGameWidget w;
        QVERIFY(temp.exists());
    }
    other.unlock();
    CTestGameWidget again;
    QVERIFY(!temp.exists());
}

// Two copies started together, each storing names: every name survives.
// The first two stores are in turn, each copy having loaded the defaults
// before either stored; the rest run at the same time.
void TestGameScores::twoCopiesKeepBothNames()
{
    Place p;
    Copy a(p.work, p.home), b(p.work, p.home);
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

int main(int argc, char **argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool child = argc > 1 && qstrcmp(argv[1], "--child") == 0;
    QPEApplication app(argc, argv, QPEApplication::GuiClient);
    ScopedSettings settings;
    if (child)
        return runChild();
    TestGameScores tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_gamescores.moc"
