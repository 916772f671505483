// The real vemko2 as a native Wayland client of a headless Weston of its
// own. A small Weston module (wayland/weston_control.c) plays the desktop's
// and the player's part: a seat whose keys reach the desktop shell's own
// bindings and the game, whose pointer clicks Qt's title bar, the
// compositor's sizes and close request, and copies of what the window
// shows.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "wayland/waylandgame.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace waylandgame;

namespace {

const char *const Socket = "vemko-test";

// The window as the compositor sees it.
struct Toplevel
{
    QPoint pos;       // on the output
    QSize surface;
    QRect geometry;   // the window geometry, within the surface
    bool maximized = false;
};

struct Info
{
    QList<Toplevel> toplevels;
    QSize largestSeen;     // largest window geometry shown since "forget"
    bool maximizedSeen = false;
};

class Weston
{
public:
    Weston()
    {
        const QDir root(m_dir.path());
        root.mkdir(QStringLiteral("run"));
        root.mkdir(QStringLiteral("home"));
        root.mkdir(QStringLiteral("work"));
        ::chmod(QFile::encodeName(path("run")).constData(), 0700);
        ::mkfifo(QFile::encodeName(path("control")).constData(), 0600);

        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("VEMKO_WESTON_CONTROL"), path("control"));
        m_proc.setProcessEnvironment(env);
        m_proc.setProcessChannelMode(QProcess::MergedChannels);
        m_proc.setStandardOutputFile(path("weston.log"));
        m_proc.start(QStringLiteral("weston"),
                     {QStringLiteral("--backend=headless-backend.so"),
                      QStringLiteral("--socket=") + QLatin1String(Socket),
                      QStringLiteral("--use-pixman"), QStringLiteral("--width=1024"),
                      QStringLiteral("--height=768"), QStringLiteral("--idle-time=0"),
                      QStringLiteral("--no-config"),
                      QStringLiteral("--modules=") + QStringLiteral(WESTON_CONTROL_MODULE)});
    }
    ~Weston()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        stopServer(m_proc);
    }

    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

    // A private world: own runtime folder, home and no display of the machine.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET",
                                 "XDG_SESSION_TYPE", "DBUS_SESSION_BUS_ADDRESS",
                                 "PULSE_SERVER", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(name));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("run"));
        env.insert(QStringLiteral("HOME"), path("home"));
        return env;
    }

    // Up once its socket is there and its module listens.
    bool ready()
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 15000 && m_proc.state() != QProcess::NotRunning) {
            if (m_fd < 0 && QFile::exists(m_dir.filePath(QStringLiteral("run/") + QLatin1String(Socket))))
                m_fd = ::open(QFile::encodeName(path("control")).constData(),
                              O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (m_fd >= 0)
                return true;
            QTest::qWait(50);
        }
        return false;
    }

    QString log() const
    {
        QFile f(path("weston.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }

    void command(const QString &line)
    {
        const QByteArray bytes = line.toLocal8Bit() + '\n';
        if (m_fd >= 0)
            QVERIFY(::write(m_fd, bytes.constData(), size_t(bytes.size())) == bytes.size());
        QTest::qWait(20); // let the compositor and the client take it in
    }

    // The answer of an "info" or "shot" command, once it is complete.
    QByteArray ask(const char *what)
    {
        const QString file = path("answer");
        QFile::remove(file);
        command(QLatin1String(what) + QLatin1Char(' ') + file);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000) {
            QFile f(file);
            if (f.open(QIODevice::ReadOnly))
                return f.readAll();
            QTest::qWait(10);
        }
        return QByteArray();
    }

    Info info()
    {
        Info result;
        const QList<QByteArray> lines = ask("info").split('\n');
        for (const QByteArray &line : lines) {
            const QList<QByteArray> f = line.split(' ');
            if (f.size() == 4 && f[0] == "seen") {
                result.largestSeen = QSize(f[1].toInt(), f[2].toInt());
                result.maximizedSeen = f[3].toInt() != 0;
            } else if (f.size() == 9) {
                Toplevel t;
                t.pos = QPoint(f[0].toInt(), f[1].toInt());
                t.surface = QSize(f[2].toInt(), f[3].toInt());
                t.geometry = QRect(f[4].toInt(), f[5].toInt(), f[6].toInt(), f[7].toInt());
                t.maximized = f[8].toInt() != 0;
                result.toplevels.append(t);
            }
        }
        return result;
    }

    // What the game's window shows, decoration included.
    QImage shot()
    {
        const QByteArray data = ask("shot");
        const int nl = data.indexOf('\n');
        if (nl < 0)
            return QImage();
        const QList<QByteArray> size = data.left(nl).split(' ');
        if (size.size() != 2)
            return QImage();
        const int w = size[0].toInt(), h = size[1].toInt();
        if (w <= 0 || h <= 0 || data.size() - nl - 1 != qsizetype(w) * h * 4)
            return QImage();
        const QImage img(reinterpret_cast<const uchar *>(data.constData() + nl + 1), w, h, w * 4,
                         QImage::Format_RGBA8888);
        return img.copy();
    }

    // Pointer at a point of the window's surface.
    void pointTo(const Toplevel &t, QPoint p)
    {
        command(QStringLiteral("move %1 %2").arg(t.pos.x() + p.x()).arg(t.pos.y() + p.y()));
    }
    void click()
    {
        command(QStringLiteral("down"));
        command(QStringLiteral("up"));
    }

    QProcess &process() { return m_proc; }

private:
    QTemporaryDir m_dir;
    QProcess m_proc;
    int m_fd = -1;
};

// True if the game's 240 x 320 frame lies in the window at o: the pond at
// its edges, and something that is not the pond right outside every side.
bool frameAt(const QImage &img, QPoint o)
{
    const int ox = o.x(), oy = o.y();
    const bool inside = at(img, ox, oy + 310) == Pond && at(img, ox + 239, oy + 310) == Pond
        && at(img, ox + 120, oy + 319) == Pond && at(img, ox + 120, oy) == Pond;
    const bool outside = at(img, ox - 1, oy + 310) != Pond && at(img, ox + 240, oy + 310) != Pond
        && at(img, ox + 120, oy + 320) != Pond && at(img, ox + 120, oy - 1) != Pond;
    return inside && outside;
}

// Where the title screen's frame (full gauge on the pond) lies in the
// window; a null point if it is not there.
QPoint findTitle(const QImage &img)
{
    for (int oy = 0; oy + FrameH <= img.height(); ++oy)
        for (int ox = 0; ox + FrameW <= img.width(); ++ox) {
            if (at(img, ox + 60, oy + 10) == GaugeTop && at(img, ox + 199, oy + 10) == GaugeTop
                && frameAt(img, QPoint(ox, oy)))
                return QPoint(ox, oy);
        }
    return QPoint(-1, -1);
}

bool found(QPoint p) { return p.x() >= 0; }

// Polls until the window is up and shows the title; gives its frame, or
// in why what was seen instead. A first window usually comes within 0.2 s,
// but now and then only after 10 to 25 s on a busy machine without a GPU:
// Qt's Wayland platform sets up Mesa's software EGL for it (to choose its
// title bar), and Mesa first visits every CPU to learn their caches.
bool waitForTitle(Weston &weston, Game &game, Toplevel *top, QPoint *frame, QString *why = nullptr)
{
    QElapsedTimer t;
    t.start();
    Info info;
    QImage shot;
    while (t.elapsed() < 60000 && game.running()) {
        info = weston.info();
        if (info.toplevels.size() == 1) {
            shot = weston.shot();
            const QPoint f = findTitle(shot);
            if (found(f)) {
                *top = info.toplevels.first();
                *frame = f;
                return true;
            }
        }
        QTest::qWait(100);
    }
    if (why) {
        *why = QStringLiteral("after %1 ms: game %2 (exit %3), %4 windows, last picture %5 x %6, %7; %8")
                   .arg(t.elapsed())
                   .arg(game.running() ? QStringLiteral("running") : QStringLiteral("ended"))
                   .arg(game.process().exitCode())
                   .arg(info.toplevels.size())
                   .arg(shot.width())
                   .arg(shot.height())
                   .arg(findShown(shot, shot.rect()).describe())
                   .arg(game.errors());
    }
    return false;
}

// The dry paper of the scoop, which the pointer holds at its middle.
bool paperAt(const QImage &img, QPoint p)
{
    for (QPoint d : {QPoint(0, 0), QPoint(-8, 0), QPoint(0, -8), QPoint(-4, -4)}) {
        const QRgb c = at(img, p.x() + d.x(), p.y() + d.y());
        if (qRed(c) < 225 || qGreen(c) < 225 || qBlue(c) < 225)
            return false;
    }
    return true;
}

template <typename Pred> bool waitForShot(Weston &weston, Pred pred, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (pred(weston.shot()))
            return true;
        QTest::qWait(30);
    }
    return false;
}

// The game as a client of this Weston.
class WestonGame : public Game
{
public:
    explicit WestonGame(Weston &weston, bool logWire = false)
        : Game(weston.environment(), weston.path("work"), QLatin1String(Socket), logWire)
    {
    }
};

// Qt's own title bar (client-side, as Weston asks): the close button is the
// right-most, 18 pixels wide, 8 from the edge; maximise the next one left.
QPoint closeButton(const Toplevel &t) { return QPoint(t.surface.width() - 17, 15); }
QPoint maximiseButton(const Toplevel &t) { return QPoint(t.surface.width() - 41, 15); }

// Evdev key codes.
constexpr int KeyEsc = 1, KeyF11 = 87;

} // namespace

class TestWayland : public QObject
{
    Q_OBJECT

private:
    // The player's way out: Qt's close button in the title bar; the game
    // ends with 0, having written nothing of its own on standard error.
    void closeByTitleBar(Weston &weston, Game &game)
    {
        const Info info = weston.info();
        QCOMPARE(info.toplevels.size(), 1);
        const Toplevel top = info.toplevels.first();
        weston.pointTo(top, closeButton(top));
        weston.click();
        QVERIFY2(game.exited(10000), "the game did not end on its close button");
        QCOMPARE(game.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(game.process().exitCode(), 0);
        QCOMPARE(game.errors(), QString());
    }

    // Waits until the window's geometry has settled on what pred accepts;
    // gives the last info.
    template <typename Pred> Info settle(Weston &weston, Game &game, Pred pred)
    {
        Info info;
        waitUntil([&] {
            info = weston.info();
            return !game.running() || (info.toplevels.size() == 1 && pred(info.toplevels.first()));
        }, 5000);
        return info;
    }

    // The frame shown crisp at the largest whole scale, centred, and the
    // fish swimming on in it.
    void checkScaledAndPlaying(Weston &weston, int scale)
    {
        Shown shown;
        // A copy may catch the window between its new size and the game's
        // first frame at it: wait for the two to agree.
        const bool seen = waitUntil([&] {
            const QImage shot = weston.shot();
            shown = findShown(shot, shot.rect());
            return shown.scale == scale && shown.crisp && shown.fits() && shown.centred();
        }, 5000);
        QVERIFY2(seen, qPrintable(shown.describe()));
        const QImage a = weston.shot();
        QTest::qWait(600);
        const QImage b = weston.shot();
        QCOMPARE(findShown(b, b.rect()).frame, shown.frame);
        QVERIFY(differingPixels(a, b, shown.frame) > 50 * scale * scale);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty(),
                 "weston is not installed");
    }

    // It opens at the size it chose (on this 1024 x 768 output the
    // handheld's screen at 1x), asks nothing of the compositor about its
    // size or state, and its title bar's close button ends it every time.
    void opensAtItsSizeAndClosesByItsTitleBar()
    {
        Weston weston;
        QVERIFY2(weston.ready(), qPrintable(weston.log()));
        for (int run = 1; run <= 10; ++run) {
            WestonGame game(weston);
            Toplevel top;
            QPoint frame;
            QString why;
            QVERIFY2(waitForTitle(weston, game, &top, &frame, &why),
                     qPrintable(QStringLiteral("run %1: %2").arg(run).arg(why)));
            if (run == 1) {
                // The handheld's frame wrapped only in Qt's title bar and
                // thin borders.
                QCOMPARE(top.geometry.size(), top.surface);
                QVERIFY2(top.surface.width() - FrameW <= 16 && top.surface.height() - FrameH <= 60,
                         qPrintable(QStringLiteral("%1 x %2").arg(top.surface.width())
                                        .arg(top.surface.height())));
                QVERIFY(!top.maximized);
            }
            closeByTitleBar(weston, game);
            if (QTest::currentTestFailed()) {
                qWarning("failed in run %d of 10", run);
                return;
            }
        }
    }

    // A native Wayland pointer: the scoop follows it without a button and a
    // click dips it where it points.
    void playsWithThePointer()
    {
        Weston weston;
        QVERIFY2(weston.ready(), qPrintable(weston.log()));
        WestonGame game(weston);
        Toplevel top;
        QPoint frame;
        QString why;
        QVERIFY2(waitForTitle(weston, game, &top, &frame, &why), qPrintable(why));
        const auto gauge = [frame](int x) {
            return [frame, x](const QImage &img) {
                return at(img, frame.x() + x, frame.y() + 10) == GaugeTop;
            };
        };

        // START held shows the empty pond; let go, play begins.
        weston.pointTo(top, frame + QPoint(120, 249));
        weston.command(QStringLiteral("down"));
        QVERIFY(waitForShot(weston, [&](const QImage &img) { return !gauge(60)(img); }));
        weston.command(QStringLiteral("up"));
        QVERIFY(waitForShot(weston, gauge(60)));

        for (QPoint p : {QPoint(60, 150), QPoint(180, 200)}) {
            weston.pointTo(top, frame + p);
            QVERIFY2(waitForShot(weston, [&](const QImage &img) { return paperAt(img, frame + p); }),
                     qPrintable(QStringLiteral("no scoop at %1, %2").arg(p.x()).arg(p.y())));
        }
        // In the water the paper wears: the gauge's right end goes.
        QVERIFY(waitForShot(weston, gauge(199)));
        weston.click();
        QVERIFY(waitForShot(weston, [&](const QImage &img) { return !gauge(199)(img); }));
        QVERIFY(!paperAt(weston.shot(), frame + QPoint(180, 200)));

        closeByTitleBar(weston, game);
    }

    // Whatever size the desktop gives, the window takes it at once (one
    // configure, two at most, and no request back about its size or
    // state) and shows the frame crisp at the largest whole scale, centred,
    // with play going on; undone, it is back at 1x.
    void takesWhatTheDesktopGives_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("scale");
        // Weston's desktop shell maximises the focused window on super+shift+m.
        QTest::newRow("compositor's maximise key") << QStringLiteral("key") << 2;
        // Qt's button asks the compositor, which then sends the same configure.
        QTest::newRow("title-bar maximise button") << QStringLiteral("button") << 2;
        // The game's own key asks for fullscreen, Escape leaves it.
        QTest::newRow("F11 fullscreen") << QStringLiteral("F11") << 2;
        // A tiling desktop's tile, an odd size.
        QTest::newRow("a tile of 733 x 1000") << QStringLiteral("size 733 1000") << 3;
        QTest::newRow("a tile of 500 x 700") << QStringLiteral("size 500 700") << 2;
    }
    void takesWhatTheDesktopGives()
    {
        QFETCH(QString, how);
        QFETCH(int, scale);

        Weston weston;
        QVERIFY2(weston.ready(), qPrintable(weston.log()));
        WestonGame game(weston, true);
        Toplevel top;
        QPoint frame;
        QString why;
        QVERIFY2(waitForTitle(weston, game, &top, &frame, &why), qPrintable(why));
        const Toplevel normal = top;
        QTest::qWait(300); // the start's own configures are over

        int mark = game.mark();
        QSize given;
        if (how == QLatin1String("key")) {
            weston.command(QStringLiteral("key 125 42 50"));
        } else if (how == QLatin1String("button")) {
            weston.pointTo(top, maximiseButton(top));
            weston.click();
        } else if (how == QLatin1String("F11")) {
            weston.command(QStringLiteral("key %1").arg(KeyF11));
            given = QSize(1024, 768);
        } else {
            weston.command(how);
            const QStringList f = how.split(QLatin1Char(' '));
            given = QSize(f[1].toInt(), f[2].toInt());
        }
        Info info = settle(weston, game, [&](const Toplevel &t) {
            return given.isValid() ? t.geometry.size() == given : t.maximized;
        });
        QVERIFY2(game.running(), qPrintable(game.errors()));
        QVERIFY2(info.toplevels.size() == 1, "no window");
        top = info.toplevels.first();
        if (given.isValid())
            QCOMPARE(top.geometry.size(), given);
        else
            QVERIFY2(top.maximized && top.geometry.width() > 900 && top.geometry.height() > 650,
                     qPrintable(QStringLiteral("%1 x %2").arg(top.geometry.width())
                                    .arg(top.geometry.height())));
        checkScaledAndPlaying(weston, scale);
        if (QTest::currentTestFailed())
            return;
        // It stays as given: no size change once it settled.
        QCOMPARE(weston.info().toplevels.value(0).geometry, top.geometry);
        QVERIFY2(game.configuresSince(mark) <= 2, qPrintable(QString::number(game.configuresSince(mark))));
        // Only what the player asked for: Qt's button asks to maximise.
        QStringList asked;
        if (how == QLatin1String("F11"))
            asked = QStringList{QStringLiteral("set_fullscreen")};
        else if (how == QLatin1String("button"))
            asked = QStringList{QStringLiteral("set_maximized")};
        QCOMPARE(game.sizeRequestsSince(mark), asked);

        // Undone: the maximise key again, Escape, the window's old tile.
        mark = game.mark();
        if (how == QLatin1String("key"))
            weston.command(QStringLiteral("key 125 42 50"));
        else if (how == QLatin1String("button"))
            weston.command(QStringLiteral("key 125 42 50"));
        else if (how == QLatin1String("F11"))
            weston.command(QStringLiteral("key %1").arg(KeyEsc));
        else
            weston.command(QStringLiteral("size %1 %2").arg(normal.geometry.width())
                               .arg(normal.geometry.height()));
        info = settle(weston, game, [&](const Toplevel &t) {
            return t.geometry.size() == normal.geometry.size() && !t.maximized;
        });
        QVERIFY2(info.toplevels.size() == 1
                     && info.toplevels.first().geometry.size() == normal.geometry.size(),
                 "not back at its own size");
        QVERIFY(waitForShot(weston, [](const QImage &img) { return found(findTitle(img)); }));
        QVERIFY2(game.configuresSince(mark) <= 2, qPrintable(QString::number(game.configuresSince(mark))));
        QCOMPARE(game.sizeRequestsSince(mark), how == QLatin1String("F11")
                     ? QStringList{QStringLiteral("unset_fullscreen")} : QStringList());

        closeByTitleBar(weston, game);
    }
};

QTEST_GUILESS_MAIN(TestWayland)
#include "prog_wayland.moc"
