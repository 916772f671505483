// The real vemko2 program against a sound server of the test's own: a
// private PulseAudio with a null sink whose monitor is recorded, so that
// every cue can be checked for its time and its samples, while the server
// is missing, stalls, dies and comes back. Under a virtual X server, with
// releases sent through XTest and timed on the same clock as the recording.
//
//   VEMKO_SOUND_LIFTS=100   lifts in the timed part (default 40)
//   VEMKO_SOUND_LOADED_LIFTS=N  lifts on the busy processor (default 50)
//   VEMKO_SOUND_SERVER_CMD=C  C DIR starts the server instead of pulseaudio
//                           (see bench/pipewire-server.sh)
//   VEMKO_SOUND_RECORDING=F the timed part's recording is written to F (raw
//                           s16le mono 22050 Hz), its releases to F.txt as
//                           sample indices
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <thread>
#include <vector>

#include <sched.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <sys/un.h>
#include <unistd.h>

#include <xcb/xtest.h>

#include "platform/SoundMixer.h"
#include "platform/SoundPriority.h"
#include "realgame.h"

using namespace realgame;

namespace {

constexpr int Rate = SoundMixer::Rate;
constexpr int LatencyLimitMs = 50;
constexpr int Silent = 64; // largest sample of "no sound" in the recording

int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void waitMs(int ms) { QTest::qWait(ms); }

// A private PulseAudio server: own folders, own socket, a 22050 Hz mono
// null sink (the game's own format, so the monitor gives back its samples
// unchanged), nothing of the machine's touched.
class PulseServer
{
public:
    explicit PulseServer(const QString &dir) : m_dir(dir)
    {
        QDir().mkpath(m_dir + "/home");
        QDir().mkpath(m_dir + "/run");
        QFile::setPermissions(m_dir + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                  | QFileDevice::ExeOwner);
        QFile conf(m_dir + "/server.pa");
        if (conf.open(QIODevice::WriteOnly))
            conf.write(QStringLiteral(
                           "load-module module-native-protocol-unix socket=%1 auth-anonymous=1\n"
                           "load-module module-null-sink sink_name=vemko rate=%2 channels=1 "
                           "format=s16le\n"
                           "set-default-sink vemko\n")
                           .arg(socket())
                           .arg(Rate)
                           .toUtf8());
    }
    ~PulseServer() { stop(); }

    QString socket() const { return m_dir + "/native"; }
    QString address() const { return "unix:" + socket(); }

    // The environment of the server and of its tools: the test's folders
    // only, no display and no session bus to reach out to.
    QProcessEnvironment env() const
    {
        QProcessEnvironment e;
        e.insert("PATH", qEnvironmentVariable("PATH", "/usr/bin:/bin"));
        e.insert("HOME", m_dir + "/home");
        e.insert("XDG_RUNTIME_DIR", m_dir + "/run");
        e.insert("XDG_CONFIG_HOME", m_dir + "/home/.config");
        e.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        e.insert("PULSE_SERVER", address());
        return e;
    }

    bool start()
    {
        m_proc.setProcessEnvironment(env());
        m_proc.setStandardOutputFile(m_dir + "/server.log", QIODevice::Append);
        m_proc.setStandardErrorFile(m_dir + "/server.log", QIODevice::Append);
        // A process group of its own, stopped and killed as a whole.
        m_proc.setChildProcessModifier([] { setpgid(0, 0); });
        if (qEnvironmentVariableIsSet("VEMKO_SOUND_SERVER_CMD"))
            m_proc.start(qEnvironmentVariable("VEMKO_SOUND_SERVER_CMD"), {m_dir});
        else
            m_proc.start("pulseaudio", {"-n", "--daemonize=no", "--use-pid-file=no",
                                        "--exit-idle-time=-1", "--realtime=no",
                                        "--high-priority=no", "--log-target=stderr", "-F",
                                        m_dir + "/server.pa"});
        if (!m_proc.waitForStarted(5000))
            return false;
        m_group = pid_t(m_proc.processId());
        for (int i = 0; i < 100; ++i) {
            if (tool({"list", "short", "sinks"}).contains("vemko"))
                return true;
            waitMs(100);
        }
        return false;
    }

    // The whole group, even when its first process has already ended.
    void stop()
    {
        signal(SIGCONT);
        signal(SIGKILL);
        m_group = 0;
        m_proc.waitForFinished(5000);
    }

    void pause() { signal(SIGSTOP); }
    void resume() { signal(SIGCONT); }

    QString tool(const QStringList &args) const
    {
        QProcess p;
        p.setProcessEnvironment(env());
        p.start("pactl", QStringList{"-s", address()} + args);
        p.waitForFinished(5000);
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }

    // True once the game's stream is on the server, within ms.
    bool waitForStream(int ms, int *tookMs = nullptr) const
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (!tool({"list", "short", "sink-inputs"}).trimmed().isEmpty()) {
                if (tookMs)
                    *tookMs = int(t.elapsed());
                return true;
            }
            waitMs(50);
        }
        return false;
    }

    QString log() const
    {
        QFile f(m_dir + "/server.log");
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }

private:
    void signal(int sig) const
    {
        if (m_group > 0)
            ::kill(-m_group, sig);
    }

    QString m_dir;
    QProcess m_proc;
    pid_t m_group = 0;
};

// The null sink's monitor, recorded with parec. Each piece is stamped when
// it arrives; a sample can only arrive after the sink has played it, so the
// earliest stamp less the samples before it is the recording's start on
// the test's clock (late arrivals only make their own stamps later).
class Recording
{
public:
    explicit Recording(const PulseServer &server)
    {
        m_proc.setProcessEnvironment(server.env());
        QObject::connect(&m_proc, &QProcess::readyReadStandardOutput, [this] { take(); });
        // Small pieces place the recording on the clock most closely; a
        // server other than pulseaudio (pipewire-pulse) lost samples with
        // them, which shifts everything after.
        const int pieceMs = qEnvironmentVariableIsSet("VEMKO_SOUND_SERVER_CMD") ? 20 : 5;
        m_proc.start("parec", {"-s", server.address(), "-d", "vemko.monitor", "--raw",
                               "--format=s16le", QStringLiteral("--rate=%1").arg(Rate),
                               "--channels=1", QStringLiteral("--latency-msec=%1").arg(pieceMs)});
    }
    ~Recording()
    {
        m_proc.kill();
        m_proc.waitForFinished(3000);
    }

    bool waitForData(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (m_samples.size() < size_t(Rate / 10) && t.elapsed() < ms)
            waitMs(20);
        return m_samples.size() >= size_t(Rate / 10);
    }

    const std::vector<int16_t> &samples() const { return m_samples; }
    // Sample index of a time on the test's clock, and back.
    double indexAt(int64_t ns) const { return double(ns - m_startNs) * Rate / 1e9; }
    int64_t timeAt(double index) const { return m_startNs + int64_t(index * 1e9 / Rate); }

    int peak(size_t from, size_t to) const
    {
        int p = 0;
        for (size_t i = from; i < std::min(to, m_samples.size()); ++i)
            p = std::max(p, std::abs(int(m_samples[i])));
        return p;
    }

private:
    void take()
    {
        const int64_t now = nowNs();
        m_bytes += m_proc.readAllStandardOutput();
        const int n = m_bytes.size() / 2;
        for (int i = 0; i < n; ++i)
            m_samples.push_back(qFromLittleEndian<qint16>(m_bytes.constData() + 2 * i));
        m_bytes.remove(0, 2 * n);
        m_startNs = std::min(m_startNs, now - int64_t(double(m_samples.size()) * 1e9 / Rate));
    }

    QProcess m_proc;
    QByteArray m_bytes;
    std::vector<int16_t> m_samples;
    int64_t m_startNs = INT64_MAX;
};

// The stylus through XTest: the X server has taken each event when a call
// returns, so the time taken just before a release is the release's time.
class Stylus
{
public:
    explicit Stylus(WId window)
    {
        int screen = 0;
        m_c = xcb_connect(nullptr, &screen);
        const xcb_screen_t *s = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        m_root = s->root;
        xcb_translate_coordinates_reply_t *r = xcb_translate_coordinates_reply(
            m_c, xcb_translate_coordinates(m_c, xcb_window_t(window), m_root, 0, 0), nullptr);
        if (r) {
            m_x = r->dst_x;
            m_y = r->dst_y;
        }
        free(r);
    }
    ~Stylus() { xcb_disconnect(m_c); }

    void move(int x, int y) { send(XCB_MOTION_NOTIFY, 0, x, y); }
    void press() { send(XCB_BUTTON_PRESS, 1); }
    int64_t release()
    {
        const int64_t t = nowNs();
        send(XCB_BUTTON_RELEASE, 1);
        return t;
    }
    // A dip and, a little later, a lift; returns the lift's release time.
    int64_t dipAndLift()
    {
        press();
        release();
        waitMs(60);
        press();
        return release();
    }

private:
    void send(uint8_t type, uint8_t detail, int x = 0, int y = 0)
    {
        xcb_test_fake_input(m_c, type, detail, XCB_CURRENT_TIME, m_root, int16_t(m_x + x),
                            int16_t(m_y + y), 0);
        free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    }

    xcb_connection_t *m_c;
    xcb_window_t m_root = 0;
    int m_x = 0, m_y = 0;
};

// Where a lift's cue was found in the recording, and whether it is whole.
struct Heard
{
    bool found = false;
    double latencyMs = 0;
    QString fault; // empty when on time and whole
};

double dot(const int16_t *a, const int16_t *b, size_t n)
{
    double s = 0;
    for (size_t i = 0; i < n; ++i)
        s += double(a[i]) * b[i];
    return s;
}

// Looks for the cue that follows a release: its onset, and then, in eight
// pieces, that every part of it is there at its level (a cut, a gap or a
// click shows in the piece where it happens); then silence up to `quietTo`.
Heard findCue(const Recording &rec, const std::vector<int16_t> &cue, int64_t releaseNs,
              int64_t quietToNs)
{
    Heard h;
    const std::vector<int16_t> &s = rec.samples();
    const double r = rec.indexAt(releaseNs);
    const size_t from = size_t(std::max(0.0, r - Rate * 0.010));
    const size_t to = std::min(s.size(), size_t(r + Rate * 0.2));
    size_t first = from;
    while (first < to && std::abs(int(s[first])) <= Silent)
        ++first;
    if (first >= to) {
        h.fault = "no sound within 200 ms";
        return h;
    }
    // The onset: the best match within a few samples of the first sound.
    size_t onset = first;
    double best = -1;
    for (size_t at = first > 40 ? first - 40 : 0; at <= first + 5; ++at) {
        if (at + cue.size() > s.size())
            break;
        const double c = dot(&s[at], cue.data(), cue.size());
        if (c > best) {
            best = c;
            onset = at;
        }
    }
    if (onset + cue.size() > s.size()) {
        h.fault = "recording ends inside the cue";
        return h;
    }
    h.found = true;
    h.latencyMs = double(rec.timeAt(double(onset)) - releaseNs) / 1e6;

    const double gain = best / dot(cue.data(), cue.data(), cue.size());
    if (gain < 0.9 || gain > 1.1) {
        h.fault = QStringLiteral("level %1 of the file's").arg(gain);
        return h;
    }
    const size_t piece = cue.size() / 8;
    for (size_t k = 0; k < 8; ++k) {
        double err = 0, energy = 0;
        for (size_t i = k * piece; i < (k + 1) * piece; ++i) {
            const double d = s[onset + i] - gain * cue[i];
            err += d * d;
            energy += double(cue[i]) * cue[i];
        }
        if (err > 0.01 * energy + double(piece) * Silent * Silent / 16) {
            h.fault = QStringLiteral("piece %1 of 8 differs (error %2 of %3)").arg(k + 1).arg(err).arg(energy);
            return h;
        }
    }
    // Up to shortly before the next lift's release: the start of the
    // recording is known to a few milliseconds only.
    const size_t end = onset + cue.size();
    const size_t quiet = size_t(std::max(0.0, rec.indexAt(quietToNs) - Rate * 0.010));
    if (rec.peak(end, quiet) > Silent)
        h.fault = QStringLiteral("sound after the cue (peak %1)").arg(rec.peak(end, quiet));
    if (h.latencyMs > LatencyLimitMs && h.fault.isEmpty())
        h.fault = QStringLiteral("late by %1 ms").arg(h.latencyMs, 0, 'f', 1);
    return h;
}

struct LiftRun
{
    bool recorded = false;
    int heard = 0;
    double medianMs = 0, worstMs = 0;
    QStringList faults;
};

// Lifts the scoop `lifts` times, 480 ms apart, and looks for each lift's
// cue in the recording: the faults found, and the latencies.
LiftRun liftAndListen(const PulseServer &server, Stylus &stylus, const std::vector<int16_t> &cue,
                      int lifts)
{
    LiftRun run;
    Recording rec(server);
    if (!rec.waitForData(3000))
        return run;
    run.recorded = true;
    std::vector<int64_t> releases;
    for (int i = 0; i < lifts; ++i) {
        releases.push_back(stylus.dipAndLift());
        waitMs(420);
    }
    waitMs(600);
    releases.push_back(nowNs() - 200000000); // the quiet after the last
    std::vector<double> latencies;
    for (int i = 0; i < lifts; ++i) {
        const Heard h = findCue(rec, cue, releases[size_t(i)], releases[size_t(i) + 1]);
        if (h.found)
            latencies.push_back(h.latencyMs);
        if (!h.fault.isEmpty())
            run.faults << QStringLiteral("lift %1: %2").arg(i + 1).arg(h.fault);
    }
    if (qEnvironmentVariableIsSet("VEMKO_SOUND_RECORDING")) {
        QFile raw(qEnvironmentVariable("VEMKO_SOUND_RECORDING"));
        QFile marks(raw.fileName() + ".txt");
        if (raw.open(QIODevice::WriteOnly) && marks.open(QIODevice::WriteOnly)) {
            raw.write(reinterpret_cast<const char *>(rec.samples().data()),
                      qint64(rec.samples().size() * sizeof(int16_t)));
            for (int64_t t : releases)
                marks.write(QByteArray::number(rec.indexAt(t), 'f', 1) + '\n');
        }
    }
    std::sort(latencies.begin(), latencies.end());
    run.heard = int(latencies.size());
    if (!latencies.empty()) {
        run.medianMs = latencies[latencies.size() / 2];
        run.worstMs = latencies.back();
        qInfo("release to onset over %d lifts: median %.1f ms, worst %.1f ms", run.heard,
              run.medianMs, run.worstMs);
    }
    return run;
}

// Processes that keep one processor busy, started and stopped by the
// test: each spins on the core given, and dies with the test.
class Hogs
{
public:
    Hogs(int cpu, int count)
    {
        for (int i = 0; i < count; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                cpu_set_t set;
                CPU_ZERO(&set);
                CPU_SET(cpu, &set);
                sched_setaffinity(0, sizeof set, &set);
                for (volatile unsigned long n = 0;; n = n + 1) {
                }
            }
            if (pid > 0)
                m_pids.push_back(pid);
        }
    }
    ~Hogs()
    {
        for (pid_t pid : m_pids)
            ::kill(pid, SIGKILL);
        for (pid_t pid : m_pids)
            waitpid(pid, nullptr, 0);
    }
    int count() const { return int(m_pids.size()); }

private:
    std::vector<pid_t> m_pids;
};

// The last processor this test may use: the game is put there, beside the
// hogs, so the test stays on the processors it was given.
int lastCpu()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 0;
    int last = 0;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set))
            last = c;
    return last;
}

// True when a thread of this user may be made real-time here, as the
// game's sound thread asks to be.
bool realtimeAllowed()
{
    bool allowed = false;
    std::thread([&] {
        sched_param p = {};
        p.sched_priority = SoundPriority::RealtimePriority;
        allowed = pthread_setschedparam(pthread_self(), SCHED_RR, &p) == 0;
    }).join();
    return allowed;
}

// Every thread of process pid onto processor cpu; threads it starts later
// inherit it. The number of threads moved.
int pinThreads(qint64 pid, int cpu)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    int moved = 0;
    const QStringList tids = QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &tid : tids)
        if (sched_setaffinity(pid_t(tid.toInt()), sizeof set, &set) == 0)
            ++moved;
    return moved;
}

std::vector<int16_t> pooCue()
{
    QFile f(QStringLiteral(":/sounds/poo.wav"));
    return f.open(QIODevice::ReadOnly) ? SoundMixer::decodeWav(f.readAll()) : std::vector<int16_t>();
}

// The game's environment: the display of the test, the server given (or
// none), and folders of the test's own.
QProcessEnvironment gameEnv(const QString &dir, const QString &server)
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const QString &k : e.keys())
        if (k.startsWith("PULSE_") || k == "VEMKO_SOUND")
            e.remove(k);
    QDir().mkpath(dir + "/home");
    QDir().mkpath(dir + "/run");
    QFile::setPermissions(dir + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                            | QFileDevice::ExeOwner);
    e.insert("HOME", dir + "/home");
    e.insert("XDG_RUNTIME_DIR", dir + "/run");
    e.insert("XDG_CONFIG_HOME", dir + "/home/.config");
    e.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    // Not the machine's RealtimeKit either: the game raises its sound
    // thread itself where it may, or goes without.
    e.insert("DBUS_SYSTEM_BUS_ADDRESS", "disabled:");
    e.insert("PULSE_SERVER", server);
    return e;
}

// Starts an easy round with the scoop below the fish's reach (the pond's
// lowest 30 pixels), where a dip can never tear it.
bool startRound(Game &game, Stylus &stylus)
{
    const QRgb gaugeTop = qRgb(247, 189, 251);
    stylus.move(120, 249);
    stylus.press();
    stylus.move(120, 316);
    stylus.release();
    return !game.waitFor([&](const QImage &img) { return at(img, 60, 10) == gaugeTop; }, 5000)
                .isNull();
}

struct FrameFlow
{
    int changes = 0;
    int longestGapMs = 0;
};

// Grabs the window for ms, doing action every 500 ms: how often the
// picture changed, and the longest time it stood still.
template <typename Action> FrameFlow watchFrames(Game &game, int ms, Action action)
{
    FrameFlow f;
    QElapsedTimer t;
    t.start();
    QImage last = game.grab();
    qint64 lastChange = 0, nextAction = 0;
    while (t.elapsed() < ms) {
        if (t.elapsed() >= nextAction) {
            action();
            nextAction += 500;
        }
        const QImage img = game.grab();
        if (img != last) {
            ++f.changes;
            f.longestGapMs = std::max(f.longestGapMs, int(t.elapsed() - lastChange));
            lastChange = t.elapsed();
            last = img;
        }
        waitMs(10);
    }
    f.longestGapMs = std::max(f.longestGapMs, int(t.elapsed() - lastChange));
    return f;
}

// How many lifts a run makes: the benchmark asks for more through VAR.
int liftsWanted(const char *var, int otherwise)
{
    return qEnvironmentVariableIsSet(var) ? qEnvironmentVariableIntValue(var) : otherwise;
}

} // namespace

class TestSoundServer : public QObject
{
    Q_OBJECT

private slots:
    void cuesOnTimeWholeAndThroughServerTrouble()
    {
        const std::vector<int16_t> cue = pooCue();
        QVERIFY(!cue.empty());
        const int lifts = liftsWanted("VEMKO_SOUND_LIFTS", 40);
        QTemporaryDir dir;
        PulseServer server(dir.filePath("server"));

        // No server yet: the game starts as ever, and finds the server
        // once it is there.
        Game game(dir.path(), gameEnv(dir.filePath("game"), server.address()), true);
        QVERIFY(game.findWindow());
        QVERIFY2(!game.waitFor(isPond).isNull(), "no pond without a sound server");
        // The first touch starts the sound output.
        Stylus stylus(game.window());
        QVERIFY(startRound(game, stylus));
        QVERIFY2(server.start(), qPrintable(server.log().right(3000)));
        int tookMs = 0;
        QVERIFY2(server.waitForStream(2500, &tookMs), "no stream after the server came up");
        qInfo("stream up %d ms after the server", tookMs);

        // Every lift heard, whole and on time; nothing on a dip.
        {
            const LiftRun run = liftAndListen(server, stylus, cue, lifts);
            QVERIFY2(run.recorded, "no recording");
            QVERIFY2(run.faults.isEmpty(), qPrintable(run.faults.join("; ")));
            QCOMPARE(run.heard, lifts);
        }

        // After a silence long enough for the stream to pause, the next
        // lift starts it again, on time.
        {
            Recording rec(server);
            QVERIFY(rec.waitForData(3000));
            waitMs(4500);
            const int64_t r = stylus.dipAndLift();
            waitMs(900);
            const Heard h = findCue(rec, cue, r, nowNs() - 200000000);
            QVERIFY2(h.found && h.fault.isEmpty(), qPrintable("after a silence: " + h.fault));
            qInfo("after 4.5 s of silence: %.1f ms", h.latencyMs);
        }

        // A stalled server: frames keep coming while the player lifts, and
        // what was asked for meanwhile is not played late afterwards.
        {
            Recording rec(server);
            QVERIFY(rec.waitForData(3000));
            const size_t stalledAt = rec.samples().size();
            server.pause();
            const FrameFlow flow = watchFrames(game, 3000, [&] { stylus.dipAndLift(); });
            server.resume();
            qInfo("stalled server: %d frames in 3 s, longest still %d ms", flow.changes,
                  flow.longestGapMs);
            QVERIFY2(flow.changes >= 15 && flow.longestGapMs < 400,
                     qPrintable(QStringLiteral("%1 frames, still for %2 ms")
                                    .arg(flow.changes).arg(flow.longestGapMs)));
            waitMs(1000);
            QVERIFY2(rec.peak(stalledAt, rec.samples().size()) <= Silent,
                     "cues from the stall played late");
        }

        // The server dies and another takes its place: sound is back
        // within 2 s, without restarting the game.
        server.stop();
        waitMs(500);
        QVERIFY2(server.start(), qPrintable(server.log().right(3000)));
        QVERIFY2(server.waitForStream(2000, &tookMs), "no stream 2 s after the server came back");
        qInfo("stream back %d ms after the server", tookMs);
        {
            Recording rec(server);
            QVERIFY(rec.waitForData(3000));
            const int64_t r = stylus.dipAndLift();
            waitMs(900);
            const Heard h = findCue(rec, cue, r, nowNs() - 200000000);
            QVERIFY2(h.found && h.fault.isEmpty(), qPrintable(h.fault));
        }

        // The window closes even while the server stalls.
        server.pause();
        QElapsedTimer closing;
        closing.start();
        QVERIFY(game.closeAndWait());
        qInfo("closed in %lld ms with the server stalled", closing.elapsed());
        QVERIFY(closing.elapsed() < 3000);
        QCOMPARE(game.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(game.process().exitCode(), 0);
        server.stop();

        QCOMPARE(QString::fromLocal8Bit(game.errors()), QString());
    }

    void firstLiftHeardWholeAndOnTime()
    {
        // The game's first cue, with the server there from the start: no
        // stream until the player touches the game, and the first lift
        // then as soon as any.
        const std::vector<int16_t> cue = pooCue();
        QVERIFY(!cue.empty());
        QTemporaryDir dir;
        PulseServer server(dir.filePath("server"));
        QVERIFY2(server.start(), qPrintable(server.log().right(3000)));
        Game game(dir.path(), gameEnv(dir.filePath("game"), server.address()), true);
        QVERIFY(game.findWindow());
        QVERIFY(!game.waitFor(isPond).isNull());
        QVERIFY2(server.tool({"list", "short", "sink-inputs"}).trimmed().isEmpty(),
                 "a stream before the first touch");
        Stylus stylus(game.window());
        QVERIFY(startRound(game, stylus));
        Recording rec(server);
        QVERIFY(rec.waitForData(3000));
        const int64_t r = stylus.dipAndLift();
        waitMs(900);
        const Heard h = findCue(rec, cue, r, nowNs() - 200000000);
        QVERIFY2(h.found && h.fault.isEmpty(), qPrintable(h.fault));
        qInfo("first lift: %.1f ms", h.latencyMs);
        QVERIFY(game.closeAndWait());
        QCOMPARE(QString::fromLocal8Bit(game.errors()), QString());
    }

    void cuesWholeOnABusyCore()
    {
        // The game on one processor with eight busy processes beside it:
        // every lift is still heard whole.
        const std::vector<int16_t> cue = pooCue();
        QVERIFY(!cue.empty());
        const int lifts = liftsWanted("VEMKO_SOUND_LOADED_LIFTS", 50);
        if (!realtimeAllowed())
            QSKIP("this user may not raise a thread's priority here");
        QTemporaryDir dir;
        PulseServer server(dir.filePath("server"));
        QVERIFY2(server.start(), qPrintable(server.log().right(3000)));
        Game game(dir.path(), gameEnv(dir.filePath("game"), server.address()), true);
        QVERIFY(game.findWindow());
        QVERIFY(!game.waitFor(isPond).isNull());
        Stylus stylus(game.window());
        QVERIFY(startRound(game, stylus));
        QVERIFY(server.waitForStream(5000));
        const int cpu = lastCpu();
        QVERIFY(pinThreads(game.process().processId(), cpu) > 0);
        LiftRun run;
        {
            Hogs hogs(cpu, 8);
            QCOMPARE(hogs.count(), 8);
            run = liftAndListen(server, stylus, cue, lifts);
        }
        qInfo("on processor %d with 8 busy processes: %d of %d lifts whole", cpu,
              lifts - int(run.faults.size()), lifts);
        QVERIFY2(run.recorded, "no recording");
        QVERIFY2(run.faults.isEmpty(), qPrintable(run.faults.join("; ")));
        QCOMPARE(run.heard, lifts);
        QVERIFY(game.closeAndWait());
        QCOMPARE(game.process().exitCode(), 0);
        QCOMPARE(QString::fromLocal8Bit(game.errors()), QString());
    }

    void serverThatNeverAnswers()
    {
        // A socket that takes the connection and never says a word (a
        // server without its session manager does that): play goes on,
        // the window closes, nothing is printed.
        QTemporaryDir dir;
        const QString path = dir.filePath("mute");
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr = {};
        addr.sun_family = AF_UNIX;
        qstrncpy(addr.sun_path, QFile::encodeName(path).constData(), sizeof addr.sun_path);
        QVERIFY(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0);
        QVERIFY(::listen(fd, 16) == 0);

        Game game(dir.path(), gameEnv(dir.filePath("game"), "unix:" + path), true);
        QVERIFY(game.findWindow());
        QVERIFY(!game.waitFor(isPond).isNull());
        Stylus stylus(game.window());
        QVERIFY(startRound(game, stylus));
        const FrameFlow flow = watchFrames(game, 5000, [&] { stylus.dipAndLift(); });
        QVERIFY2(flow.changes >= 25 && flow.longestGapMs < 400,
                 qPrintable(QStringLiteral("%1 frames, still for %2 ms")
                                .arg(flow.changes).arg(flow.longestGapMs)));
        QElapsedTimer closing;
        closing.start();
        QVERIFY(game.closeAndWait());
        QVERIFY(closing.elapsed() < 3000);
        QCOMPARE(game.process().exitCode(), 0);
        ::close(fd);
        QCOMPARE(QString::fromLocal8Bit(game.errors()), QString());
    }
};

QTEST_MAIN(TestSoundServer)
#include "prog_soundserver.moc"
