#ifndef VEMKO_WAYLANDGAME_H
#define VEMKO_WAYLANDGAME_H

// What the tests of the real vemko2 on a Wayland compositor share: the
// program started as a client of the test's own compositor, what it said on
// the wire (WAYLAND_DEBUG), and where and how large its frame shows in a
// picture of the window.
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QStringList>
#include <QTest>

namespace waylandgame {

const QRgb Pond = qRgb(160, 192, 255);
const QRgb GaugeTop = qRgb(247, 189, 251);
// The plain border round the frame (CFrameView::Border).
const QRgb Border = qRgb(16, 20, 28);
constexpr int FrameW = 240, FrameH = 320;

inline QRgb at(const QImage &img, int x, int y)
{
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height())
        return 0;
    return img.pixel(x, y) | 0xFF000000u;
}

// The frame as the window shows it.
struct Shown
{
    QRect content; // the game widget: the frame and its border
    QRect frame;
    int scale = 0; // whole device pixels per game pixel; 0 if not a whole scale
    bool crisp = false; // every game pixel an exact scale x scale block
    QString describe() const
    {
        return QStringLiteral("content %1,%2 %3x%4, frame %5,%6 %7x%8, scale %9, crisp %10")
            .arg(content.x()).arg(content.y()).arg(content.width()).arg(content.height())
            .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
            .arg(scale).arg(crisp);
    }
    // The largest whole scale that fits the content; centred in it.
    bool fits() const
    {
        return scale > 0
            && ((scale + 1) * FrameW > content.width() || (scale + 1) * FrameH > content.height());
    }
    bool centred() const
    {
        return qAbs((frame.left() - content.left()) - (content.right() - frame.right())) <= 1
            && qAbs((frame.top() - content.top()) - (content.bottom() - frame.bottom())) <= 1;
    }
};

// Finds the border along the middle row and column of area, and the frame
// inside it. Only a frame with a border on every side is found (a window of
// exactly the frame's size has none).
inline Shown findShown(const QImage &img, QRect area)
{
    Shown s;
    area &= img.rect();
    if (area.isEmpty())
        return s;
    const int y = area.center().y();
    int cl = area.left();
    while (cl <= area.right() && at(img, cl, y) != Border)
        ++cl;
    int fl = cl;
    while (fl <= area.right() && at(img, fl, y) == Border)
        ++fl;
    int cr = area.right();
    while (cr >= fl && at(img, cr, y) != Border)
        --cr;
    int fr = cr;
    while (fr >= fl && at(img, fr, y) == Border)
        --fr;
    if (fl > area.right() || fr < fl)
        return s;
    const int x = (fl + fr) / 2;
    int ct = area.top();
    while (ct <= area.bottom() && at(img, x, ct) != Border)
        ++ct;
    int ft = ct;
    while (ft <= area.bottom() && at(img, x, ft) == Border)
        ++ft;
    int cb = area.bottom();
    while (cb >= ft && at(img, x, cb) != Border)
        --cb;
    int fb = cb;
    while (fb >= ft && at(img, x, fb) == Border)
        --fb;
    if (ft > area.bottom() || fb < ft)
        return s;
    s.content = QRect(QPoint(cl, ct), QPoint(cr, cb));
    s.frame = QRect(QPoint(fl, ft), QPoint(fr, fb));
    const int n = s.frame.width() / FrameW;
    if (n < 1 || s.frame.size() != QSize(FrameW * n, FrameH * n))
        return s;
    s.scale = n;
    s.crisp = true;
    for (int gy = 0; gy < FrameH && s.crisp; ++gy)
        for (int gx = 0; gx < FrameW && s.crisp; ++gx) {
            const QRgb c = at(img, s.frame.x() + gx * n, s.frame.y() + gy * n);
            for (int dy = 0; dy < n && s.crisp; ++dy)
                for (int dx = 0; dx < n; ++dx)
                    if (at(img, s.frame.x() + gx * n + dx, s.frame.y() + gy * n + dy) != c) {
                        s.crisp = false;
                        break;
                    }
        }
    return s;
}

inline int differingPixels(const QImage &a, const QImage &b, const QRect &r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += at(a, x, y) != at(b, x, y);
    return n;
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
