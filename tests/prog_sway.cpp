// The real vemko2 as a native Wayland client of a headless sway of its own
// (wlroots: another family of compositor than Weston, a tiling one, with
// its own title bars). sway will not run as root, so as root the test runs
// it as the ordinary user nobody, with a runtime folder and a home of that
// user's in the test's folder; the game and the screen grabs (grim) reach
// its socket by its full path. swaymsg plays the desktop's part.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "wayland/waylandgame.h"

using namespace waylandgame;

namespace {

// The user sway runs as when the test runs as root.
constexpr uid_t OrdinaryUser = 65534;

// The game's window as sway keeps it.
struct Window
{
    bool found = false;
    QRect rect;        // on the output, sway's border included
    QSize content;     // what the game was given
    bool fullscreen = false;
    bool floating = false;
};

class Sway
{
public:
    Sway()
    {
        const QDir root(m_dir.path());
        for (const char *d : {"run", "home", "grun", "work"})
            root.mkdir(QLatin1String(d));
        // The ordinary user must reach its own folders and the config.
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
        ::chmod(QFile::encodeName(path("run")).constData(), 0700);
        ::chmod(QFile::encodeName(path("grun")).constData(), 0700);
        m_asRoot = ::geteuid() == 0;
        if (m_asRoot) {
            for (const char *d : {"run", "home"})
                if (::chown(QFile::encodeName(path(d)).constData(), OrdinaryUser, OrdinaryUser) != 0)
                    qWarning("cannot give %s to the ordinary user", d);
        }
        QFile config(path("config"));
        if (config.open(QIODevice::WriteOnly)) {
            config.write("output HEADLESS-1 resolution 1024x768\n"
                         "xwayland disable\n"
                         "focus_follows_mouse no\n");
            config.close();
        }
        ::chmod(QFile::encodeName(path("config")).constData(), 0644);

        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        env.insert(QStringLiteral("HOME"), path("home"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("run"));
        env.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
        env.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
        env.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
        env.insert(QStringLiteral("WLR_HEADLESS_OUTPUTS"), QStringLiteral("1"));
        m_proc.setProcessEnvironment(env);
        m_proc.setProcessChannelMode(QProcess::MergedChannels);
        m_proc.setStandardOutputFile(path("sway.log"));
        QStringList args{QStringLiteral("sway"), QStringLiteral("-c"), path("config")};
        if (m_asRoot) {
            args = QStringList{QStringLiteral("--reuid=%1").arg(OrdinaryUser),
                               QStringLiteral("--regid=%1").arg(OrdinaryUser),
                               QStringLiteral("--clear-groups")}
                + args;
            m_proc.start(QStringLiteral("setpriv"), args);
        } else {
            m_proc.start(args.takeFirst(), args);
        }
    }
    ~Sway()
    {
        // setpriv became sway: the same process id.
        stopServer(m_proc);
    }

    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

    // Up once its socket and its IPC socket are there and it answers.
    bool ready()
    {
        return waitUntil([this] {
            if (m_proc.state() == QProcess::NotRunning)
                return true;
            const QDir run(path("run"));
            const QStringList ipc = run.entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System);
            const QStringList wl = run.entryList({QStringLiteral("wayland-*")}, QDir::System);
            for (const QString &w : wl)
                if (!w.endsWith(QLatin1String(".lock")))
                    m_display = run.filePath(w);
            if (!ipc.isEmpty())
                m_ipc = run.filePath(ipc.first());
            return !m_display.isEmpty() && !m_ipc.isEmpty()
                && msg(QStringList{QStringLiteral("-t"), QStringLiteral("get_version")}).contains("sway");
        }, 15000) && m_proc.state() == QProcess::Running;
    }

    QString log() const
    {
        QFile f(path("sway.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }

    // The environment of the game and of grim: a runtime folder of its
    // own, the compositor's socket by its full path.
    QProcessEnvironment clientEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_SESSION_TYPE",
                                 "DBUS_SESSION_BUS_ADDRESS", "PULSE_SERVER", "QT_QPA_PLATFORM",
                                 "SWAYSOCK", "XDG_CONFIG_HOME"})
            env.remove(QLatin1String(name));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("grun"));
        env.insert(QStringLiteral("HOME"), path("work"));
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), m_display);
        return env;
    }
    QString display() const { return m_display; }

    QByteArray msg(const QStringList &args) const
    {
        QProcess p;
        p.start(QStringLiteral("swaymsg"), QStringList{QStringLiteral("-s"), m_ipc} + args);
        p.waitForFinished(10000);
        return p.readAllStandardOutput();
    }
    bool command(const QString &cmd) const
    {
        const QByteArray out = msg(QStringList{QStringLiteral("[app_id=vemko2] ") + cmd});
        return out.contains("\"success\": true") && !out.contains("\"success\": false");
    }

    Window window() const
    {
        Window w;
        const QJsonDocument doc =
            QJsonDocument::fromJson(msg(QStringList{QStringLiteral("-t"), QStringLiteral("get_tree")}));
        find(doc.object(), &w);
        return w;
    }

    QImage shot() const
    {
        const QString file = path("shot.png");
        QFile::remove(file);
        QProcess p;
        p.setProcessEnvironment(clientEnvironment());
        p.start(QStringLiteral("grim"), QStringList{file});
        p.waitForFinished(10000);
        return QImage(file);
    }

private:
    static void find(const QJsonObject &node, Window *w)
    {
        if (node.value(QStringLiteral("app_id")).toString() == QLatin1String("vemko2")) {
            const QJsonObject r = node.value(QStringLiteral("rect")).toObject();
            const QJsonObject c = node.value(QStringLiteral("window_rect")).toObject();
            w->found = true;
            w->rect = QRect(r.value(QStringLiteral("x")).toInt(), r.value(QStringLiteral("y")).toInt(),
                            r.value(QStringLiteral("width")).toInt(),
                            r.value(QStringLiteral("height")).toInt());
            w->content = QSize(c.value(QStringLiteral("width")).toInt(),
                               c.value(QStringLiteral("height")).toInt());
            w->fullscreen = node.value(QStringLiteral("fullscreen_mode")).toInt() != 0;
            w->floating = node.value(QStringLiteral("type")).toString() == QLatin1String("floating_con");
            return;
        }
        for (const char *key : {"nodes", "floating_nodes"})
            for (const QJsonValue &child : node.value(QLatin1String(key)).toArray())
                find(child.toObject(), w);
    }

    QTemporaryDir m_dir;
    QProcess m_proc;
    bool m_asRoot = false;
    QString m_display;
    QString m_ipc;
};

class SwayGame : public Game
{
public:
    SwayGame(Sway &sway, bool logWire)
        : Game(sway.clientEnvironment(), sway.path("work"), sway.display(), logWire)
    {
    }
};

} // namespace

class TestSway : public QObject
{
    Q_OBJECT

private:
    // The window shows the frame crisp at the largest whole scale that
    // fits what sway gave it, centred, and play goes on.
    void checkShown(Sway &sway, int scale)
    {
        Shown shown;
        Window w;
        // A grab may catch the window between sway's new size and the
        // game's first frame at it: wait for them to agree.
        const bool seen = waitUntil([&] {
            w = sway.window();
            const QImage shot = sway.shot();
            shown = findShown(shot, w.rect);
            // Past the boot logo: the pond (unless a fish swims there).
            return shown.scale == scale && shown.crisp && shown.fits() && shown.centred()
                && shown.content.size() == w.content
                && at(shot, shown.frame.x() + scale, shown.frame.y() + 300 * scale) == Pond;
        }, 8000);
        QVERIFY2(seen, qPrintable(shown.describe() + QStringLiteral(", given %1 x %2")
                                      .arg(w.content.width()).arg(w.content.height())));
        const QImage a = sway.shot();
        QTest::qWait(500);
        const QImage b = sway.shot();
        QVERIFY(differingPixels(a, b, shown.frame) > 50 * scale * scale);
    }

    void checkEnds(Sway &sway, Game &game)
    {
        QVERIFY(sway.command(QStringLiteral("kill")));
        QVERIFY2(game.exited(10000), "the game did not end when sway closed its window");
        QCOMPARE(game.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(game.process().exitCode(), 0);
        QCOMPARE(game.errors(), QString());
    }

private slots:
    void initTestCase()
    {
        for (const char *tool : {"sway", "swaymsg", "grim", "setpriv"})
            QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(),
                     qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
    }

    // Tiled by default, then fullscreen, then floating at sizes of sway's
    // choosing: each taken at once, at most two configures, and the game
    // asks nothing back about its size or state.
    void takesEverySizeSwayGives()
    {
        Sway sway;
        QVERIFY2(sway.ready(), qPrintable(sway.log()));
        SwayGame game(sway, true);
        // As slow as on Weston now and then (see prog_wayland.cpp).
        QVERIFY(waitUntil([&] { return sway.window().found || !game.running(); }, 60000));
        QVERIFY2(game.running(), qPrintable(game.errors()));
        // The whole output but sway's title bar and border: 2x on 1024 x 768.
        checkShown(sway, 2);
        if (QTest::currentTestFailed())
            return;

        struct Step { const char *command; int scale; bool fullscreen; };
        const Step steps[] = {
            {"fullscreen enable", 2, true},
            {"fullscreen disable", 2, false},
            {"floating enable, resize set 760 px 700 px", 2, false},
            {"resize set 300 px 400 px", 1, false},
            {"resize set 1000 px 740 px", 2, false},
            {"floating disable", 2, false},
        };
        for (const Step &step : steps) {
            const int mark = game.mark();
            QVERIFY2(sway.command(QLatin1String(step.command)), step.command);
            checkShown(sway, step.scale);
            if (QTest::currentTestFailed()) {
                qWarning("after \"%s\"", step.command);
                return;
            }
            QCOMPARE(sway.window().fullscreen, step.fullscreen);
            const int configures = game.configuresSince(mark);
            QVERIFY2(configures >= 1 && configures <= 2,
                     qPrintable(QStringLiteral("%1: %2 configures").arg(QLatin1String(step.command))
                                    .arg(configures)));
            QCOMPARE(game.sizeRequestsSince(mark), QStringList());
        }
        checkEnds(sway, game);
    }

    // Closing the window ends the program, every time.
    void closesEveryTime()
    {
        Sway sway;
        QVERIFY2(sway.ready(), qPrintable(sway.log()));
        for (int run = 1; run <= 5; ++run) {
            SwayGame game(sway, false);
            Window w;
            Shown shown;
            const bool up = waitUntil([&] {
                w = sway.window();
                if (!w.found)
                    return !game.running();
                const QImage shot = sway.shot();
                shown = findShown(shot, w.rect);
                if (!shown.crisp)
                    shot.save(sway.path("last.png"));
                return !game.running() || shown.crisp;
            }, 60000);
            QVERIFY2(up, qPrintable(QStringLiteral("run %1: window %2 at %3,%4 %5x%6: %7")
                                        .arg(run).arg(w.found).arg(w.rect.x()).arg(w.rect.y())
                                        .arg(w.rect.width()).arg(w.rect.height())
                                        .arg(shown.describe())));
            checkEnds(sway, game);
            if (QTest::currentTestFailed()) {
                qWarning("failed in run %d of 5", run);
                return;
            }
            QVERIFY(waitUntil([&] { return !sway.window().found; }, 5000));
        }
    }
};

QTEST_GUILESS_MAIN(TestSway)
#include "prog_sway.moc"
