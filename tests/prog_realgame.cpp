// The real vemko2 program on a virtual X server: started in an empty
// working directory, looked at through screen grabs and played with xdotool.
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include "platform/Resource.h"
#include "realgame.h"
#include "shownframe.h"

using namespace realgame;

class TestRealGame : public QObject
{
    Q_OBJECT

private slots:
    void bootThenPondAndCleanExit()
    {
        QTemporaryDir dir;
        Game game(dir.path());
        QVERIFY(game.findWindow());
        QCOMPARE(game.title(), QStringLiteral("Vemko2"));

        QElapsedTimer seen;
        const QImage boot = game.waitFor([](const QImage &img) {
            return at(img, 5, 5) == White && at(img, 1, 300) == White;
        });
        QVERIFY2(!boot.isNull(), "no boot screen");
        seen.start();
        QCOMPARE(boot.size(), QSize(240, 320));
        int banner = 0;
        for (int y = 100; y < 122; ++y)
            for (int x = 25; x < 218; ++x)
                banner += at(boot, x, y) != White;
        QVERIFY(banner > 200);

        const QImage title = game.waitFor(isPond);
        QVERIFY2(!title.isNull(), "no pond after the boot screen");
        // The logo is held for its two seconds (give the grabs some slack).
        QVERIFY2(seen.elapsed() > 1500, qPrintable(QString::number(seen.elapsed())));
        QCOMPARE(title.size(), QSize(240, 320));
        QCOMPARE(at(title, 60, 10), GaugeTop); // full strength gauge

        // The game made its data folder but wrote no score file.
        QVERIFY(QFile::exists(dir.filePath(".vemko")));
        QVERIFY(!QFile::exists(dir.filePath(".vemko/vemkoeasy.dat")));

        QVERIFY(game.closeAndWait());
        QCOMPARE(game.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(game.process().exitCode(), 0);
        QVERIFY(!QFile::exists(dir.filePath(".vemko/vemkoeasy.dat")));
    }

    void startAnEasyRound()
    {
        QTemporaryDir dir;
        Game game(dir.path());
        QVERIFY(game.findWindow());
        QVERIFY(!game.waitFor(isPond).isNull());

        // Holding the start button shows the empty pond.
        game.mouse("mousedown", 120, 249);
        const QImage held = game.waitFor([](const QImage &img) {
            return at(img, 60, 10) == Pond;
        }, 5000);
        QVERIFY2(!held.isNull(), "start touch not taken");
        int notPond = 0;
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 240; ++x)
                notPond += at(held, x, y) != Pond;
        QCOMPARE(notPond, 0);

        // The release begins play: gauge and marks back, no title.
        game.mouse("mouseup", 120, 249);
        const QImage play = game.waitFor([](const QImage &img) {
            return at(img, 60, 10) == GaugeTop;
        }, 5000);
        QVERIFY2(!play.isNull(), "no play frame");
        QCOMPARE(at(play, 199, 10), GaugeTop);  // full bar: 150 wide
        QCOMPARE(at(play, 50, 17), qRgb(226, 49, 237));
        QVERIFY(at(play, 39, 29) != Pond);        // first fish mark
        QVERIFY(at(play, 120, 249) != Pond ||      // the scoop sits under the
                at(play, 110, 240) != Pond);        // stylus

        QVERIFY(game.closeAndWait());
        QCOMPARE(game.process().exitCode(), 0);
    }

    void handMadeScoresShowOnBestTimes()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(QStringLiteral(".vemko"));
        QFile f(dir.filePath(QStringLiteral(".vemko/vemkohard.dat")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QDataStream out(&f);
        out.setByteOrder(QDataStream::LittleEndian);
        out << qint32(1);
        for (int i = 0; i < 10; ++i) {
            const char name[7] = {'Z', 'E', 'D', 0, 0, 0, 0};
            out.writeRawData(name, 7);
            out << qint32(3725 + 60 * i); // 1 h 2 m 5 s on top
        }
        f.close();
        QCOMPARE(f.size(), 114);

        Game game(dir.path());
        QVERIFY(game.findWindow());
        QVERIFY(!game.waitFor(isPond).isNull());
        // After the title's ten seconds the hard list comes, without gauge.
        const QImage list = game.waitFor([](const QImage &img) {
            return isPond(img) && at(img, 60, 10) != GaugeTop && at(img, 199, 17) != qRgb(226, 49, 237);
        }, 20000);
        QVERIFY2(!list.isNull(), "no best-times screen");
        QTest::qWait(150);
        const QImage frame = game.grab();

        // The hours of rank 1 read 1 where the defaults would read 0: look
        // at the pixels where the two digit pictures differ.
        QPixmap one, zero;
        Resource::loadPixmap(one, QStringLiteral("num1"));
        Resource::loadPixmap(zero, QStringLiteral("num0"));
        const QImage a = one.toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage b = zero.toImage().convertToFormat(QImage::Format_ARGB32);
        int agree = 0, disagree = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                if (qAlpha(a.pixel(x, y)) == 255 && qAlpha(b.pixel(x, y)) == 0) {
                    if (at(frame, 105 + x, 40 + y) == (a.pixel(x, y) | 0xFF000000u))
                        ++agree;
                    else
                        ++disagree;
                }
            }
        QVERIFY2(agree > 5 && disagree <= agree / 4,
                 qPrintable(QStringLiteral("%1/%2").arg(agree).arg(disagree)));

        QVERIFY(game.closeAndWait());
        QCOMPARE(game.process().exitCode(), 0);
    }

    // On a large screen the window opens at a whole scale of the game,
    // takes any size it is given with the frame crisp and centred, plays at
    // that scale, and opens at the player's size the next time.
    void scaledToTheWindow()
    {
        if (QGuiApplication::primaryScreen()->size().height() < 1000)
            QSKIP("needs a screen of 1280 x 1024 (the real_program_scaled test gives one)");
        QTemporaryDir dir;
        {
            Game game(dir.path());
            // Three quarters of 1024 rows take 2x.
            QVERIFY(game.findWindow(QSize(480, 640)));
            QVERIFY(!game.waitFor([](const QImage &img) { return at(img, 2, 600) == Pond; }).isNull());

            xdotool({"windowsize", QString::number(game.window()), "1000", "1000"});
            shownframe::Shown shown;
            const QImage big = game.waitFor([&](const QImage &img) {
                shown = shownframe::findShown(img, img.rect());
                return img.size() == QSize(1000, 1000) && shown.crisp;
            }, 5000);
            QVERIFY2(!big.isNull(), qPrintable(shown.describe()));
            QCOMPARE(shown.scale, 3);
            QCOMPARE(shown.frame, QRect(140, 20, 720, 960));
            QVERIFY(shown.centred());

            // START at its place in the scaled frame; held, the pond alone.
            const auto window = [&](int x, int y) { return QPoint(140 + 3 * x + 1, 20 + 3 * y + 1); };
            const QPoint start = window(120, 249);
            game.mouse("mousedown", start.x(), start.y());
            QVERIFY(!game.waitFor([&](const QImage &img) {
                const QPoint g = window(60, 10);
                return at(img, g.x(), g.y()) == Pond;
            }, 5000).isNull());
            game.mouse("mouseup", start.x(), start.y());
            const QImage play = game.waitFor([&](const QImage &img) {
                const QPoint g = window(199, 10);
                return at(img, g.x(), g.y()) == GaugeTop;
            }, 5000);
            QVERIFY2(!play.isNull(), "no play at 3x");
            QVERIFY(shownframe::findShown(play, play.rect()).crisp);

            QVERIFY(game.closeAndWait());
            QCOMPARE(game.process().exitCode(), 0);
        }
        // The player's size is kept and comes back.
        Game again(dir.path());
        QVERIFY(again.findWindow(QSize(1000, 1000)));
        QVERIFY(again.closeAndWait());
        QCOMPARE(again.process().exitCode(), 0);
    }
};

QTEST_MAIN(TestRealGame)
#include "prog_realgame.moc"
