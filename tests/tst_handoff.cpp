// The best-times tables in the game widget: loaded or defaulted at start,
// shown in the attract cycle, and fed by a ranking clear time.
#include <QDirIterator>
#include <QFile>
#include <QPainter>

#include "objects/fish.h"
#include "objects/net.h"
#include "score/ScoreMng.h"
#include "tests/support/TestGameWidget.h"
#include "tests/support/stylus.h"
#include "testsupport.h"

namespace {

using S = CGameWidget;

using stylus::tap;

const QStringList DefaultNames = {"OXU", "PLOMA", "RIVAD", "VAP", "WOQ",
                                  "BRUX", "LUNEP", "SOTAV", "FENO", "HOWK"};

void checkDefaults(CScoreMng *t)
{
    for (int r = 1; r <= 10; ++r) {
        QString name;
        int score = -1;
        QVERIFY(t->GetHiScore(r, &name, &score));
        QCOMPARE(name, DefaultNames[r - 1]);
        QCOMPARE(score, r == 1 ? 240 : 250 + 10 * r);
    }
}

// Plays a round on the chosen level to the clear screen in well under a
// second: every fish lies wholly over the scoop at the lift.
void winRound(CTestGameWidget &w, bool hard)
{
    w.setState(S::STATE_TITLE);
    if (w.levelSelector().IsHardSelected() != hard)
        tap(w, hard ? 150 : 90, 220);
    tap(w, 100, 249);
    stylus::drag(w, 124, 124); // scoop at (100, 100)
    for (int i = 0; i < 15; ++i)
        w.fish(i)->setVisible(false);
    tap(w, 5, 5); // dip over nothing
    for (int i = 0; i < 15; ++i)
        w.putGoldfish(i, 90, 100);
    tap(w, 5, 5); // lift
}

// B, O, B, then OK on the name-entry keyboard.
void typeBob(CTestGameWidget &w)
{
    tap(w, 50, 100);  // B
    tap(w, 90, 160);  // O
    tap(w, 50, 100);  // B
    tap(w, 100, 265); // OK
}

} // namespace

class TestHandOff : public QObject
{
    Q_OBJECT

private slots:
    void startsFromDefaultsWithoutWriting()
    {
        ScopedWorkDir wd;
        {
            CTestGameWidget w;
            QVERIFY(QFileInfo(wd.file(".vemko")).isDir());
            checkDefaults(w.easyScore());
            checkDefaults(w.hardScore());
            QVERIFY(QDir(wd.file(".vemko")).entryList(QDir::Files).isEmpty());
        }
        // Nothing is saved on the way out either.
        QVERIFY(QDir(wd.file(".vemko")).entryList(QDir::Files).isEmpty());
    }

    void rankingTimeIsStoredForThePlayedLevelOnly_data()
    {
        QTest::addColumn<bool>("hard");
        QTest::newRow("easy") << false;
        QTest::newRow("hard") << true;
    }
    void rankingTimeIsStoredForThePlayedLevelOnly()
    {
        QFETCH(bool, hard);
        ScopedWorkDir wd;
        const QString mine = wd.file(hard ? ".vemko/vemkohard.dat" : ".vemko/vemkoeasy.dat");
        const QString other = wd.file(hard ? ".vemko/vemkoeasy.dat" : ".vemko/vemkohard.dat");
        {
            CTestGameWidget w;
            winRound(w, hard);
            QCOMPARE(w.state(), S::STATE_CLEARED);
            QCOMPARE(w.getCurrentScoreMng(), hard ? w.hardScore() : w.easyScore());
            const int time = w.stopWatch().getClearTime();
            QVERIFY(time >= 0 && time < 5);

            tap(w, 120, 160); // the time ranks: the name entry opens
            QCOMPARE(w.state(), S::STATE_NAME_ENTRY);
            w.advanceFrame();
            tap(w, 50, 100); // typing changes nothing else
            QCOMPARE(w.state(), S::STATE_NAME_ENTRY);
            QVERIFY(!QFile::exists(mine));
            tap(w, 90, 160);
            tap(w, 50, 100);
            tap(w, 124, 281); // K of OK
            QCOMPARE(w.state(), S::STATE_TITLE);
            QCOMPARE(w.waitCount(), 50);
            QCOMPARE(w.restFish(), 15);
            QVERIFY(w.fish(0)->getVisible());

            CScoreMng *t = hard ? w.hardScore() : w.easyScore();
            QString name;
            int score = -1;
            QVERIFY(t->GetHiScore(1, &name, &score));
            QCOMPARE(name, QStringLiteral("BOB   "));
            QCOMPARE(score, time);
            QVERIFY(t->GetHiScore(10, &name, &score));
            QCOMPARE(name, QStringLiteral("FENO")); // HOWK was pushed out
            checkDefaults(hard ? w.easyScore() : w.hardScore());
            QCOMPARE(QFileInfo(mine).size(), 114);
            QVERIFY(!QFile::exists(other));

            // After the title's 50 ticks the hard list follows.
            for (int i = 0; i < 50; ++i)
                w.timerTick();
            QCOMPARE(w.state(), S::STATE_HARD_BEST);
        }
        // The next start reads the stored table back.
        CTestGameWidget again;
        CScoreMng *t = hard ? again.hardScore() : again.easyScore();
        QString name;
        int score = -1;
        QVERIFY(t->GetHiScore(1, &name, &score));
        QCOMPARE(name, QStringLiteral("BOB   "));
        checkDefaults(hard ? again.easyScore() : again.hardScore());
    }

    void timeThatDoesNotRankGoesToTheTitle()
    {
        ScopedWorkDir wd;
        CTestGameWidget w;
        // A table in which even 0 s does not rank (ties never beat).
        w.easyScore()->InitHiScore();
        for (int i = 0; i < 10; ++i)
            w.easyScore()->RegistHiScore(QStringLiteral("ZERO"), 0);
        winRound(w, false);
        if (w.stopWatch().getClearTime() != 0)
            QSKIP("the round crossed a second boundary");
        QCOMPARE(w.state(), S::STATE_CLEARED);
        tap(w, 120, 160);
        QCOMPARE(w.state(), S::STATE_TITLE);
        QCOMPARE(w.restFish(), 15);
        QVERIFY(QDir(wd.file(".vemko")).entryList(QDir::Files).isEmpty());
    }

    void cutShortFileMergesWithDefaults()
    {
        ScopedWorkDir wd;
        QDir().mkdir(".vemko");
        QFile f(".vemko/vemkoeasy.dat");
        QVERIFY(f.open(QIODevice::WriteOnly));
        QByteArray bytes("\x01\x00\x00\x00", 4);
        const char rec[11] = {'A', 'C', 'E', 0, 0, 0, 0, 100, 0, 0, 0};
        bytes.append(rec, 11);
        bytes.append(rec, 5); // the second record breaks off
        f.write(bytes);
        f.close();

        CTestGameWidget w;
        QString name;
        int score = 0;
        QVERIFY(w.easyScore()->GetHiScore(1, &name, &score));
        QCOMPARE(name, QStringLiteral("ACE"));
        QCOMPARE(score, 100);
        QVERIFY(w.easyScore()->GetHiScore(10, &name, &score));
        QCOMPARE(name, QStringLiteral("FENO"));
        checkDefaults(w.hardScore());
    }

    // Every damaged file the tests keep: loading, both lists on screen and a
    // registration that saves must all survive it.
    void damagedFilesPlayThrough()
    {
        QDirIterator it(QStringLiteral(VEMKO_TEST_DATA "/scores"), {"*.dat"}, QDir::Files);
        int files = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            ++files;
            ScopedWorkDir wd;
            QDir().mkdir(".vemko");
            QVERIFY(QFile::copy(path, ".vemko/vemkoeasy.dat"));
            QVERIFY(QFile::copy(path, ".vemko/vemkohard.dat"));
            CTestGameWidget w;
            w.setState(S::STATE_HARD_BEST);
            w.advanceFrame();
            w.setState(S::STATE_EASY_BEST);
            w.advanceFrame();
            for (CScoreMng *t : {w.easyScore(), w.hardScore()})
                for (int r = 2; r <= 10; ++r)
                    QVERIFY2(t->GetHiScore(r - 1) <= t->GetHiScore(r), qPrintable(path));
            winRound(w, false);
            tap(w, 120, 160);
            if (w.state() == S::STATE_NAME_ENTRY) {
                w.advanceFrame();
                typeBob(w);
                QCOMPARE(QFileInfo(".vemko/vemkoeasy.dat").size(), 114);
            }
            QCOMPARE(w.state(), S::STATE_TITLE);
        }
        QVERIFY(files >= 10);
    }
};

VEMKO_TEST_MAIN(TestHandOff)
#include "tst_handoff.moc"
