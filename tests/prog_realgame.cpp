// The real vemko2 program on a virtual X server: started in an empty
// working directory, looked at through screen grabs and played with xdotool.
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include "platform/Resource.h"

namespace {

const QRgb Pond = qRgb(160, 192, 255);
const QRgb White = qRgb(255, 255, 255);
const QRgb GaugeTop = qRgb(247, 189, 251);

QRgb at(const QImage &img, int x, int y) { return img.pixel(x, y) | 0xFF000000u; }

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
    explicit Game(const QString &workDir)
    {
        m_proc.setWorkingDirectory(workDir);
        m_proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_proc.start(QStringLiteral(VEMKO2_BINARY), QStringList());
    }
    ~Game()
    {
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.kill();
            m_proc.waitForFinished(3000);
        }
    }

    bool findWindow()
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 15000) {
            const QStringList ids = xdotool({"search", "--name", "^Vemko2$"})
                                        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            for (const QString &id : ids) {
                const QImage img = grab(id.toULongLong());
                if (img.size() == QSize(240, 320)) {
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

private:
    QProcess m_proc;
    WId m_window = 0;
};

bool isPond(const QImage &img) { return at(img, 1, 300) == Pond; }

} // namespace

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
};

QTEST_MAIN(TestRealGame)
#include "prog_realgame.moc"
