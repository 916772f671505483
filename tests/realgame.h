#ifndef VEMKO_REALGAME_H
#define VEMKO_REALGAME_H

// The real vemko2 program on a virtual X server, as the tests of the real
// program see it: started in a working directory of its own, looked at
// through screen grabs and driven with xdotool.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

#include "tests/shownframe.h"

namespace realgame {

using shownframe::at;
using shownframe::GaugeTop;
using shownframe::Pond;
const QRgb White = qRgb(255, 255, 255);

QString xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(5000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

class Game
{
public:
    // With keepErrors the program's standard error is kept for errors()
    // instead of passed on.
    // The program's settings (~/.config) go to workDir's, never the
    // machine's home, unless env already points them somewhere of its own.
    explicit Game(const QString &workDir,
                  const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
                  bool keepErrors = false)
    {
        m_proc.setWorkingDirectory(workDir);
        QProcessEnvironment own = env;
        const QString config = QStringLiteral("XDG_CONFIG_HOME");
        if (own.value(config) == qEnvironmentVariable("XDG_CONFIG_HOME"))
            own.insert(config, workDir + QStringLiteral("/.config"));
        m_proc.setProcessEnvironment(own);
        m_proc.setProcessChannelMode(keepErrors ? QProcess::SeparateChannels
                                                : QProcess::ForwardedErrorChannel);
        m_proc.setStandardOutputFile(QProcess::nullDevice());
        // VEMKO2_BINARY in the environment runs the tests against another build.
        m_proc.start(qEnvironmentVariable("VEMKO2_BINARY", QStringLiteral(VEMKO2_BINARY)),
                     QStringList());
    }
    ~Game()
    {
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.kill();
            m_proc.waitForFinished(3000);
        }
    }

    // The game's window, once it shows at the size given (on the tests'
    // small screen the game opens at 240 x 320).
    bool findWindow(QSize size = QSize(240, 320))
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 15000) {
            const QStringList ids = xdotool({"search", "--name", "^Vemko2$"})
                                        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            for (const QString &id : ids) {
                const QImage img = grab(id.toULongLong());
                if (img.size() == size) {
                    m_window = id.toULongLong();
                    return true;
                }
            }
            QTest::qWait(30);
        }
        return false;
    }

    QImage grab() const { return grab(m_window); }
    static QImage grab(WId id)
    {
        return QGuiApplication::primaryScreen()->grabWindow(id).toImage();
    }

    // Waits until the frame satisfies pred; returns it (or a null image).
    template <typename Pred> QImage waitFor(Pred pred, int ms = 15000) const
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            const QImage img = grab();
            if (!img.isNull() && pred(img))
                return img;
            QTest::qWait(20);
        }
        return QImage();
    }

    void mouse(const char *action, int x, int y)
    {
        const QString w = QString::number(m_window);
        xdotool({"mousemove", "--window", w, QString::number(x), QString::number(y)});
        xdotool({QString::fromLatin1(action), "1"});
    }

    QString title() const { return xdotool({"getwindowname", QString::number(m_window)}); }

    // What a window manager's close button does: WM_DELETE_WINDOW.
    void close() const
    {
        int screen = 0;
        xcb_connection_t *c = xcb_connect(nullptr, &screen);
        auto atom = [c](const char *name) {
            xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(
                c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
            const xcb_atom_t a = r ? r->atom : 0;
            free(r);
            return a;
        };
        xcb_client_message_event_t ev = {};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = xcb_window_t(m_window);
        ev.type = atom("WM_PROTOCOLS");
        ev.data.data32[0] = atom("WM_DELETE_WINDOW");
        ev.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c, 0, ev.window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&ev));
        // A round trip before hanging up: the server has then handled the
        // request, which a busy server otherwise may drop with the link.
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        xcb_disconnect(c);
    }

    // True once the program has ended, whether it did so before the call
    // (waitForFinished alone says false then) or within the time given.
    bool exited(int ms = 20000)
    {
        return m_proc.state() == QProcess::NotRunning || m_proc.waitForFinished(ms);
    }

    // Closes the window as a window manager would and waits for the end.
    // A request that goes unanswered is repeated (once seen on a loaded
    // machine right after start-up), and said so, with the window's state.
    bool closeAndWait()
    {
        for (int attempt = 1; attempt <= 4; ++attempt) {
            close();
            if (exited(5000)) {
                if (attempt > 1)
                    qWarning("the window closed on request %d", attempt);
                return true;
            }
            qWarning("close request %d unanswered; window: %s", attempt,
                     qPrintable(xdotool({"getwindowname", QString::number(m_window)})));
        }
        return false;
    }

    QProcess &process() { return m_proc; }
    WId window() const { return m_window; }
    // What the program wrote on standard error so far (with keepErrors).
    QByteArray errors()
    {
        m_errors += m_proc.readAllStandardError();
        return m_errors;
    }

private:
    QProcess m_proc;
    WId m_window = 0;
    QByteArray m_errors;
};

bool isPond(const QImage &img) { return at(img, 1, 300) == Pond; }

} // namespace realgame

#endif
