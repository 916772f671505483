// The real vemko2 program as a desktop game, on a virtual X server with a
// window manager (openbox): played from the keyboard with xdotool, paused
// by a focus change, by a minimise and by the P key, and a name typed into
// the level's table. The C library's generator is pinned in the program
// (stillfish, loaded with LD_PRELOAD), so that all fifteen fish lie still in
// one stack in the pond's bottom-right corner and the rest of the pond is
// empty: a round is won in one lift.
#include <QElapsedTimer>
#include <QFile>
#include <QRasterWindow>
#include <QTemporaryDir>

#include "game/FishAreas.h"
#include "game/Pond.h"
#include "objects/net.h"
#include "platform/Resource.h"
#include "realgame.h"
#include "score/ScoreMng.h"

using namespace realgame;

namespace {

const QRgb Black = qRgb(0, 0, 0);

// A window of the program's frame with only pond colour in the rect.
bool allPond(const QImage &img, const QRect &r)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (at(img, x, y) != Pond)
                return false;
    return true;
}

int notBlack(const QImage &img, const QRect &r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += at(img, x, y) != Black;
    return n;
}

// Play: the gauge, and the pond with no title over it (the fish are all in
// their corner).
bool isPlay(const QImage &img)
{
    return at(img, 60, 10) == GaugeTop && allPond(img, QRect(0, 40, 240, 150));
}

// The cover of a paused round: black but for the word in the middle.
bool isPaused(const QImage &img)
{
    return img.size() == QSize(240, 320) && notBlack(img, QRect(0, 0, 240, 150)) == 0
        && notBlack(img, QRect(0, 170, 240, 150)) == 0
        && notBlack(img, QRect(72, 152, 96, 16)) > 100;
}

// The clear screen: the night sky under the gauge.
bool isCleared(const QImage &img)
{
    return at(img, 60, 10) == GaugeTop && at(img, 1, 300) == Black && at(img, 230, 300) == Black;
}

// The name entry: lettering on black, no gauge.
bool isNameEntry(const QImage &img)
{
    return at(img, 60, 10) == Black && at(img, 1, 300) == Black
        && notBlack(img, QRect(0, 20, 240, 16)) > 200 && notBlack(img, QRect(10, 100, 17, 17)) > 20;
}

bool isTitle(const QImage &img)
{
    return isPond(img) && at(img, 60, 10) == GaugeTop && !allPond(img, QRect(40, 60, 160, 60));
}

// Where the pointer puts the scoop so that the stack of fish lies wholly
// over it: the goldfish heading right, in the pond's corner.
QPoint overTheStack()
{
    QPixmap right;
    Resource::loadPixmap(right, QStringLiteral("goldfish%1_small")
                                    .arg(FishAreas::PictureNumber[1 /* AREA_RIGHT */]));
    const FishAreas::Rect &body = FishAreas::GoldFish[1].rects[0];
    const int x = PondWidth - right.width() + body.x;
    const int y = PondHeight - right.height() + body.y;
    // The body's middle under the middle of the scoop's rectangle.
    return QPoint(x + body.w / 2 - Cnet::HitWidth / 2 + ScoopGrip,
                  y + body.h / 2 - Cnet::HitHeight / 2 + ScoopGrip);
}

class DesktopGame
{
public:
    DesktopGame()
        : m_game(m_work.path(), environment())
    {
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path() + QStringLiteral("/.config"));
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VEMKO_STILLFISH));
        // A sanitizer build wants its runtime first; the pinned generator
        // harms nothing of it.
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("verify_asan_link_order=0"));
        env.insert(QStringLiteral("VEMKO_SOUND"), QStringLiteral("none"));
        return env;
    }

    // Up on the title, with the keyboard's focus.
    bool ready()
    {
        if (!m_game.findWindow() || m_game.waitFor(isTitle).isNull())
            return false;
        activate();
        return true;
    }

    void activate() { xdotool({"windowactivate", "--sync", id()}); }
    void key(const char *name) { xdotool({"key", "--clearmodifiers", QString::fromLatin1(name)}); }
    void type(const char *text)
    {
        xdotool({"type", "--clearmodifiers", "--delay", "60", QString::fromLatin1(text)});
    }
    void pointTo(QPoint p)
    {
        xdotool({"mousemove", "--window", id(), QString::number(p.x()), QString::number(p.y())});
    }
    QString id() const { return QString::number(m_game.window()); }
    QString file(const QString &name) const { return m_work.filePath(name); }
    QString settings() const { return m_home.filePath(QStringLiteral(".config/vemko2/vemko2.conf")); }
    Game &game() { return m_game; }

private:
    QTemporaryDir m_home;
    QTemporaryDir m_work;
    Game m_game;
};

// Whether the frame stays true to pred for ms (checked every 100 ms).
template <typename Pred> bool stays(Game &game, Pred pred, int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (!pred(game.grab()))
            return false;
        QTest::qWait(100);
    }
    return true;
}

} // namespace

class TestDesktop : public QObject
{
    Q_OBJECT

private slots:
    void focusLossAndMinimisePause()
    {
        DesktopGame g;
        QVERIFY(g.ready());
        // While the title is up (ten seconds).
        g.key("space");
        QVERIFY2(!g.game().waitFor(isPlay, 5000).isNull(), "Space did not start a round");

        // M: the sound goes off, and the choice is kept.
        g.key("m");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(g.settings()), 5000);
        QFile conf(g.settings());
        QVERIFY(conf.open(QIODevice::ReadOnly));
        QVERIFY2(conf.readAll().contains("muted=true"), "the sound switch was not kept");

        // Another window takes the focus: the round pauses under its cover,
        // and stays paused when the focus comes back.
        QRasterWindow other;
        other.setTitle(QStringLiteral("another program"));
        other.resize(120, 90);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        xdotool({"windowactivate", "--sync", QString::number(other.winId())});
        QVERIFY2(!g.game().waitFor(isPaused, 5000).isNull(), "focus loss did not pause");
        g.activate();
        QVERIFY(stays(g.game(), isPaused, 1000));

        // P goes on.
        g.key("p");
        QVERIFY2(!g.game().waitFor(isPlay, 5000).isNull(), "P did not resume");

        // Minimised and restored: paused, until a click goes on, and that
        // click dips nothing (a wet scoop's gauge would shrink).
        xdotool({"windowminimize", "--sync", g.id()});
        QTest::qWait(300);
        g.activate();
        QVERIFY2(!g.game().waitFor(isPaused, 5000).isNull(), "minimise did not pause");
        QVERIFY(stays(g.game(), isPaused, 1000));
        g.game().mouse("click", 60, 120);
        QVERIFY2(!g.game().waitFor(isPlay, 5000).isNull(), "a click did not resume");
        QVERIFY(stays(g.game(), [](const QImage &img) {
            return isPlay(img) && at(img, 199, 10) == GaugeTop;
        }, 1500));

        QVERIFY(g.game().closeAndWait());
        QCOMPARE(g.game().process().exitCode(), 0);
    }

    void aTypedNameIsStored()
    {
        DesktopGame g;
        QVERIFY(g.ready());
        QElapsedTimer round;
        g.key("space"); // START
        round.start();
        QVERIFY(!g.game().waitFor(isPlay, 5000).isNull());

        // Space dips where the scoop is (START, far from the fish): the
        // wet paper wears.
        g.key("space");
        QVERIFY2(!g.game().waitFor([](const QImage &img) {
            return isPlay(img) && at(img, 199, 10) != GaugeTop;
        }, 5000).isNull(), "Space did not dip");

        // A long pause in the middle, left out of the clear time.
        QElapsedTimer pause;
        g.key("p");
        pause.start();
        QVERIFY(!g.game().waitFor(isPaused, 5000).isNull());
        QTest::qWait(6000);
        g.key("p");
        const qint64 paused = pause.elapsed();
        QVERIFY(!g.game().waitFor(isPlay, 5000).isNull());

        // The wet scoop carried over the stack by the pointer, lifted by
        // the key: all fifteen at once.
        g.pointTo(overTheStack());
        QTest::qWait(300);
        g.key("space");
        QVERIFY2(!g.game().waitFor(isCleared, 5000).isNull(), "the lift did not clear the pond");
        const qint64 played = round.elapsed() - paused;

        g.key("Return"); // the touch on the clear screen: the time ranks
        QVERIFY(!g.game().waitFor(isNameEntry, 5000).isNull());
        g.type("bOb7");
        g.key("Return");
        QVERIFY2(!g.game().waitFor(isTitle, 5000).isNull(), "Enter did not store the name");

        CScoreMng table(g.file(QStringLiteral(".vemko/vemkoeasy.dat")));
        table.SetOrder(false);
        QVERIFY(table.DownLoadHiScore());
        QString name;
        int seconds = -1;
        QVERIFY(table.GetHiScore(1, &name, &seconds));
        QCOMPARE(name, QStringLiteral("BOB   "));
        // Whole seconds of play only; the pause alone was over six.
        QVERIFY2(seconds >= 0 && seconds <= played / 1000 + 2,
                 qPrintable(QStringLiteral("%1 s stored, %2 ms played").arg(seconds).arg(played)));
        QVERIFY(!QFile::exists(g.file(QStringLiteral(".vemko/vemkohard.dat"))));

        QVERIFY(g.game().closeAndWait());
        QCOMPARE(g.game().process().exitCode(), 0);
    }
};

QTEST_MAIN(TestDesktop)
#include "prog_desktop.moc"
