// The real vemko2 as a native Wayland client of a headless Weston of its
// own. A small Weston module (wayland/weston_control.c) plays the desktop's
// and the player's part: a seat whose keys reach the desktop shell's own
// bindings and whose pointer clicks Qt's title bar, the compositor's close
// request, and copies of what the window shows.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QRgb Pond = qRgb(160, 192, 255);
const QRgb GaugeTop = qRgb(247, 189, 251);
constexpr int FrameW = 240, FrameH = 320;

const char *const Socket = "vemko-test";

QRgb at(const QImage &img, int x, int y)
{
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height())
        return 0;
    return img.pixel(x, y) | 0xFF000000u;
}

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
        if (m_proc.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_proc.processId()), SIGTERM);
            if (!m_proc.waitForFinished(5000)) {
                m_proc.kill();
                m_proc.waitForFinished(3000);
            }
        }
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

class Game
{
public:
    explicit Game(Weston &weston)
    {
        QProcessEnvironment env = weston.environment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QLatin1String(Socket));
        m_proc.setProcessEnvironment(env);
        m_proc.setWorkingDirectory(weston.path("work"));
        m_proc.start(QStringLiteral(VEMKO2_BINARY), QStringList());
        m_proc.waitForStarted(10000);
    }
    ~Game()
    {
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.kill();
            m_proc.waitForFinished(3000);
        }
    }

    bool running() const { return m_proc.state() == QProcess::Running; }
    bool exited(int ms)
    {
        return m_proc.state() == QProcess::NotRunning || m_proc.waitForFinished(ms);
    }
    QByteArray errors()
    {
        m_errors += m_proc.readAllStandardError();
        return m_errors;
    }
    QProcess &process() { return m_proc; }

private:
    QProcess m_proc;
    QByteArray m_errors;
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

// Polls until the window is up and shows the title; gives its frame.
bool waitForTitle(Weston &weston, Game &game, Toplevel *top, QPoint *frame)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000 && game.running()) {
        const Info info = weston.info();
        if (info.toplevels.size() == 1) {
            const QPoint f = findTitle(weston.shot());
            if (found(f)) {
                *top = info.toplevels.first();
                *frame = f;
                return true;
            }
        }
        QTest::qWait(100);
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

int differingPixels(const QImage &a, const QImage &b, const QRect &r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += at(a, x, y) != at(b, x, y);
    return n;
}

} // namespace

class TestWayland : public QObject
{
    Q_OBJECT

private:
    // The window's way out: the compositor asks it to close (what its own
    // close button and the desktop's window menu do), and the game ends
    // with 0, having written nothing on standard error.
    void closeAndCheckExit(Weston &weston, Game &game)
    {
        weston.command(QStringLiteral("close"));
        QVERIFY2(game.exited(10000), "the game did not end on the close request");
        QCOMPARE(game.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(game.process().exitCode(), 0);
        QCOMPARE(QString::fromLocal8Bit(game.errors()), QString());
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty(),
                 "weston is not installed");
    }

    void opensAtHandheldSizeAndClosesOnRequest()
    {
        Weston weston;
        QVERIFY2(weston.ready(), qPrintable(weston.log()));
        Game game(weston);
        Toplevel top;
        QPoint frame;
        QVERIFY2(waitForTitle(weston, game, &top, &frame), game.errors().constData());

        // Its own 240 x 320 frame, wrapped only in Qt's title bar and thin
        // borders; the main window's showMaximized never maximised it.
        QCOMPARE(top.geometry.size(), top.surface);
        QVERIFY2(top.surface.width() - FrameW <= 16 && top.surface.height() - FrameH <= 60,
                 qPrintable(QStringLiteral("%1 x %2").arg(top.surface.width()).arg(top.surface.height())));
        QVERIFY(!top.maximized);
        const Info info = weston.info();
        QCOMPARE(info.largestSeen, top.geometry.size());
        QVERIFY(!info.maximizedSeen);

        closeAndCheckExit(weston, game);
    }

    // A native Wayland pointer: the scoop follows it without a button and a
    // click dips it where it points.
    void playsWithThePointer()
    {
        Weston weston;
        QVERIFY2(weston.ready(), qPrintable(weston.log()));
        Game game(weston);
        Toplevel top;
        QPoint frame;
        QVERIFY2(waitForTitle(weston, game, &top, &frame), game.errors().constData());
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

        closeAndCheckExit(weston, game);
    }

    void survivesMaximise_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("maximises");
        // Weston's desktop shell maximises the focused window on super+shift+m.
        QTest::newRow("compositor's maximise key") << QStringLiteral("key") << true;
        // Qt's button asks the compositor, which then sends the same configure.
        QTest::newRow("title-bar maximise button") << QStringLiteral("button") << true;
        // Qt 6.4's own title bar does nothing on it; it must not hurt either.
        QTest::newRow("double click on the title bar") << QStringLiteral("double") << false;
    }
    void survivesMaximise()
    {
        QFETCH(QString, how);
        QFETCH(bool, maximises);

        Weston weston;
        QVERIFY2(weston.ready(), qPrintable(weston.log()));
        Game game(weston);
        Toplevel top;
        QPoint frame;
        QVERIFY2(waitForTitle(weston, game, &top, &frame), game.errors().constData());

        weston.command(QStringLiteral("forget"));
        if (how == QLatin1String("key")) {
            weston.command(QStringLiteral("key 125 42 50"));
        } else if (how == QLatin1String("button")) {
            // The maximise button: second from the right in the title bar.
            weston.pointTo(top, QPoint(top.surface.width() - 41, 15));
            weston.click();
        } else {
            weston.pointTo(top, QPoint(60, 15));
            weston.click();
            weston.click();
        }

        // Maximised as asked (the compositor then insists on its size),
        // and straight back to the handheld's screen.
        QElapsedTimer t;
        t.start();
        Info info;
        bool settled = false;
        while (!settled && t.elapsed() < 5000 && game.running()) {
            QTest::qWait(50);
            info = weston.info();
            settled = info.toplevels.size() == 1 && !info.toplevels.first().maximized
                && info.toplevels.first().geometry == top.geometry
                && (info.maximizedSeen || !maximises);
        }
        QVERIFY2(game.running(), game.errors().constData());
        QVERIFY2(settled, qPrintable(QStringLiteral("largest %1 x %2, maximised %3")
                                         .arg(info.largestSeen.width())
                                         .arg(info.largestSeen.height())
                                         .arg(info.maximizedSeen)));
        if (maximises)
            QVERIFY(info.largestSeen.width() > 512 && info.largestSeen.height() > 512);

        // Play goes on: the frame is where it was and the fish swim on.
        const QImage a = weston.shot();
        QTest::qWait(600);
        const QImage b = weston.shot();
        QVERIFY(frameAt(a, frame));
        QVERIFY(frameAt(b, frame));
        QVERIFY(differingPixels(a, b, QRect(frame, QSize(FrameW, FrameH))) > 50);

        closeAndCheckExit(weston, game);
    }
};

QTEST_GUILESS_MAIN(TestWayland)
#include "prog_wayland.moc"
