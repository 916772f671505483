#ifndef VEMKO_WAYLANDGAME_H
#define VEMKO_WAYLANDGAME_H

// What the tests of the real vemko2 on a Wayland compositor share: the
// program started as a client of the test's own compositor and what it said
// on the wire (WAYLAND_DEBUG).
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTest>

#include <csignal>

#include "shownframe.h"

namespace waylandgame {

using namespace shownframe;

// Ends a compositor the test started: SIGTERM, then SIGKILL if it lingers.
inline void stopServer(QProcess &proc)
{
    if (proc.state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(proc.processId()), SIGTERM);
    if (!proc.waitForFinished(5000)) {
        proc.kill();
        proc.waitForFinished(3000);
    }
}

// The real program as a Wayland client; its standard error goes to a file
// (a pipe could fill and stall it). With the wire logged, the protocol's
// lines are kept apart from what the program itself wrote.
class Game
{
public:
    Game(const QProcessEnvironment &base, const QString &workDir, const QString &display,
         bool logWire)
    {
        QProcessEnvironment env = base;
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), display);
        env.insert(QStringLiteral("VEMKO_SOUND"), QStringLiteral("none"));
        if (logWire)
            env.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
        else
            env.remove(QStringLiteral("WAYLAND_DEBUG"));
        m_errFile = workDir + QStringLiteral("/stderr.") + QString::number(++serial());
        m_proc.setProcessEnvironment(env);
        m_proc.setWorkingDirectory(workDir);
        m_proc.setStandardOutputFile(QProcess::nullDevice());
        m_proc.setStandardErrorFile(m_errFile);
        m_proc.start(qEnvironmentVariable("VEMKO2_BINARY", QStringLiteral(VEMKO2_BINARY)),
                     QStringList());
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
    QProcess &process() { return m_proc; }

    // What the program wrote, without the protocol's lines.
    QString errors() const
    {
        QStringList own;
        for (const QString &line : lines())
            if (!isWire(line))
                own.append(line);
        return own.join(QLatin1Char('\n'));
    }

    // The protocol's lines so far; mark() and the counts below look at
    // those after a mark only.
    int mark() const { return int(wire().size()); }
    // Configures the compositor sent the window.
    int configuresSince(int mark) const
    {
        int n = 0;
        const QStringList w = wire();
        for (int i = mark; i < w.size(); ++i)
            n += !w[i].contains(QLatin1String("-> ")) && w[i].contains(QLatin1String("xdg_toplevel@"))
                && w[i].contains(QLatin1String(".configure("));
        return n;
    }
    // What the window asked of the compositor's say over its size and
    // state: maximise, fullscreen, minimise, size limits.
    QStringList sizeRequestsSince(int mark) const
    {
        static const char *const names[] = {"set_maximized", "unset_maximized", "set_fullscreen",
                                            "unset_fullscreen", "set_minimized", "set_min_size",
                                            "set_max_size"};
        QStringList found;
        const QStringList w = wire();
        for (int i = mark; i < w.size(); ++i) {
            if (!w[i].contains(QLatin1String("-> xdg_toplevel@")))
                continue;
            for (const char *name : names)
                if (w[i].contains(QLatin1Char('.') + QLatin1String(name) + QLatin1Char('(')))
                    found.append(QLatin1String(name));
        }
        return found;
    }

private:
    static int &serial()
    {
        static int n = 0;
        return n;
    }
    static bool isWire(const QString &line)
    {
        // "[1234567.890]  -> wl_surface@3.commit()" and the like.
        if (!line.startsWith(QLatin1Char('[')))
            return false;
        const int close = line.indexOf(QLatin1Char(']'));
        if (close < 2)
            return false;
        bool ok = false;
        line.mid(1, close - 1).trimmed().toDouble(&ok);
        return ok;
    }
    QStringList lines() const
    {
        QFile f(m_errFile);
        if (!f.open(QIODevice::ReadOnly))
            return QStringList();
        return QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QStringList wire() const
    {
        QStringList w;
        for (const QString &line : lines())
            if (isWire(line))
                w.append(line);
        return w;
    }

    QProcess m_proc;
    QString m_errFile;
};

template <typename Poll> bool waitUntil(Poll poll, int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (poll())
            return true;
        QTest::qWait(50);
    }
    return false;
}

} // namespace waylandgame

#endif
