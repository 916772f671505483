// The mouse as a pointer: the scoop follows it without a button, a click
// dips or lifts where it points; touch screens and pens keep the stylus
// rule (the scoop moves only while they touch). And the frame in a window
// of any size: its scale and place, and the way from a point of the window
// back to the game's.
#include <QPainter>
#include <QPointingDevice>

#include "game/FrameView.h"
#include "game/Pond.h"
#include "objects/HitArea.h"
#include "objects/fish.h"
#include "objects/net.h"
#include "tests/support/TestGameWidget.h"
#include "tests/support/stylus.h"
#include "testsupport.h"

namespace {

using S = CGameWidget;

QPoint scoopCorner(const CTestGameWidget &w)
{
    const CHitArea a = w.net()->GetHitArea();
    return QPoint(a.GetPosX(), a.GetPosY());
}

void sendMove(CTestGameWidget &w, QPoint at, Qt::MouseButtons held, const QPointingDevice *device,
              Qt::MouseEventSource source = Qt::MouseEventNotSynthesized)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(at), QPointF(at), w.mapToGlobal(QPointF(at)),
                  Qt::NoButton, held, Qt::NoModifier, source, device);
    QCoreApplication::sendEvent(&w, &e);
}

// A game in play with every fish far from the scoop, shown on the screen so
// that mouse moves come the way the window system delivers them.
class Play
{
public:
    Play()
    {
        w.resize(240, 320);
        w.setState(S::STATE_TITLE);
        stylus::tap(w, 100, 249); // START, then play
        for (int i = 0; i < 15; ++i)
            w.putGoldfish(i, 200, 250); // far from every spot below
        w.show();
    }
    bool shown() { return QTest::qWaitForWindowExposed(&w); }
    // Events sent to the window go the whole way a window system's go.
    QWindow *window() { return w.windowHandle(); }

    ScopedWorkDir wd;
    CTestGameWidget w;
};

QPointingDevice *device(const char *name, QInputDevice::DeviceType type,
                        QPointingDevice::PointerType pointer)
{
    // Kept for the whole run: events refer to their device.
    static QList<QPointingDevice *> made;
    made.append(new QPointingDevice(QString::fromLatin1(name), 1000 + made.size(), type, pointer,
                                    QInputDevice::Capability::Position, 1, 3));
    return made.last();
}

// The widget point (logical pixels) at the middle of game pixel p.
QPointF widgetPoint(const CFrameView &v, qreal dpr, QPoint p)
{
    const qreal n = qreal(v.target().width()) / CGameWidget::FrameWidth;
    return QPointF(v.target().x() + (p.x() + 0.5) * n, v.target().y() + (p.y() + 0.5) * n) / dpr;
}

CFrameView viewOf(const QWidget &w)
{
    return CFrameView(QSize(CGameWidget::FrameWidth, CGameWidget::FrameHeight), w.size(),
                      w.devicePixelRatioF());
}

// The title at this size on the screen, ticks frames on; false when the
// window never shows.
bool showTitle(CTestGameWidget &w, QSize size, int ticks)
{
    w.reseed(3);
    w.setState(S::STATE_TITLE);
    w.resize(size);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return false;
    for (int i = 0; i < ticks; ++i)
        w.timerTick();
    return true;
}

void sendButton(QWidget &w, QEvent::Type type, QPointF at)
{
    QMouseEvent e(type, at, at, w.mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}

} // namespace

Q_DECLARE_METATYPE(const QPointingDevice *)
Q_DECLARE_METATYPE(Qt::MouseEventSource)

class TestPointer : public QObject
{
    Q_OBJECT

private slots:
    void mouseCarriesScoopWithoutButton()
    {
        Play play;
        QVERIFY(play.shown());
        QCOMPARE(play.w.state(), S::STATE_PLAYING);
        // Through the window system: without tracking these never arrive.
        QTest::mouseMove(play.window(), QPoint(60, 70));
        QCOMPARE(scoopCorner(play.w), QPoint(36, 46));
        QTest::mouseMove(play.window(), QPoint(150, 200));
        QCOMPARE(scoopCorner(play.w), QPoint(126, 176));
        QVERIFY(!play.w.net()->isInWater());
    }

    void clickDipsAndLiftsWherePointed()
    {
        Play play;
        QVERIFY(play.shown());
        QTest::mouseMove(play.window(), QPoint(40, 80));
        // The press alone does nothing in play; its release dips there.
        QTest::mousePress(play.window(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 80));
        QVERIFY(!play.w.net()->isInWater());
        QTest::mouseRelease(play.window(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 80));
        QVERIFY(play.w.net()->isInWater());
        QCOMPARE(scoopCorner(play.w), QPoint(16, 56));
        QCOMPARE(play.w.state(), S::STATE_PLAYING);

        // Pointed somewhere else under water, a click lifts there and
        // catches the fish that lies wholly over the scoop at that spot (a
        // goldfish heading right lies so 10 pixels left of the scoop).
        QTest::mouseMove(play.window(), QPoint(130, 150));
        play.w.putGoldfish(3, 130 - ScoopGrip - 10, 150 - ScoopGrip);
        QTest::mouseClick(play.window(), Qt::LeftButton, Qt::NoModifier, QPoint(130, 150));
        QVERIFY(!play.w.net()->isInWater());
        QCOMPARE(play.w.restFish(), 14);
        QVERIFY(!play.w.fish(3)->getVisible());
    }

    void whichMovesCarryTheScoop_data()
    {
        QTest::addColumn<const QPointingDevice *>("device");
        QTest::addColumn<Qt::MouseEventSource>("source");
        QTest::addColumn<bool>("touching");
        QTest::addColumn<bool>("moves");

        const auto *mouse = QPointingDevice::primaryPointingDevice();
        const auto *touchpad = device("touchpad", QInputDevice::DeviceType::TouchPad,
                                      QPointingDevice::PointerType::Finger);
        const auto *screen = device("touch screen", QInputDevice::DeviceType::TouchScreen,
                                    QPointingDevice::PointerType::Finger);
        const auto *pen = device("pen", QInputDevice::DeviceType::Stylus,
                                 QPointingDevice::PointerType::Pen);
        const auto *airbrush = device("airbrush", QInputDevice::DeviceType::Airbrush,
                                      QPointingDevice::PointerType::Pen);
        const auto plain = Qt::MouseEventNotSynthesized;

        QTest::newRow("mouse, no button") << mouse << plain << false << true;
        QTest::newRow("mouse, button held") << mouse << plain << true << true;
        QTest::newRow("touchpad, no button") << touchpad << plain << false << true;
        QTest::newRow("touch screen, touching") << screen << plain << true << true;
        QTest::newRow("touch screen, not touching") << screen << plain << false << false;
        QTest::newRow("pen, touching") << pen << plain << true << true;
        QTest::newRow("pen, hovering") << pen << plain << false << false;
        QTest::newRow("airbrush, hovering") << airbrush << plain << false << false;
        QTest::newRow("made from touch by Qt, not touching")
            << mouse << Qt::MouseEventSynthesizedByQt << false << false;
        QTest::newRow("made from touch by the system, not touching")
            << mouse << Qt::MouseEventSynthesizedBySystem << false << false;
        QTest::newRow("made from touch, touching")
            << screen << Qt::MouseEventSynthesizedByQt << true << true;
    }
    void whichMovesCarryTheScoop()
    {
        QFETCH(const QPointingDevice *, device);
        QFETCH(Qt::MouseEventSource, source);
        QFETCH(bool, touching);
        QFETCH(bool, moves);

        Play play;
        const QPoint before = scoopCorner(play.w);
        sendMove(play.w, QPoint(180, 60), touching ? Qt::LeftButton : Qt::NoButton, device,
                 source);
        QCOMPARE(scoopCorner(play.w), moves ? QPoint(156, 36) : before);
    }

    // Elsewhere a move without a button only carries the scoop: no screen
    // changes, no countdown restarts, nothing is dipped.
    void otherScreensIgnorePointerMoves_data()
    {
        QTest::addColumn<int>("state");
        for (S::GAME_STATE s : {S::STATE_BOOT_LOGO, S::STATE_TITLE, S::STATE_START_PRESSED,
                                S::STATE_GAME_OVER, S::STATE_CLEARED, S::STATE_NAME_ENTRY,
                                S::STATE_HARD_BEST, S::STATE_EASY_BEST})
            QTest::addRow("state %d", int(s)) << int(s);
    }
    void otherScreensIgnorePointerMoves()
    {
        QFETCH(int, state);
        ScopedWorkDir wd;
        CTestGameWidget w;
        w.resize(240, 320);
        w.setState(S::GAME_STATE(state));
        w.timerTick(); // the countdown runs down by one on the attract screens
        const S::GAME_STATE before = w.state();
        const int count = w.waitCount();
        const int rest = w.restFish();
        // Over the start button and the level buttons too.
        for (QPoint p : {QPoint(120, 249), QPoint(130, 210), QPoint(10, 10)})
            sendMove(w, p, Qt::NoButton, QPointingDevice::primaryPointingDevice());
        QCOMPARE(w.state(), before);
        QCOMPARE(w.waitCount(), count);
        QCOMPARE(w.restFish(), rest);
        QVERIFY(!w.net()->isInWater());
        QCOMPARE(scoopCorner(w), QPoint(-14, -14));
    }

    // The largest whole number of device pixels per game pixel, centred;
    // shrunk smoothly only where not even 1x fits.
    void frameScaleAndPlace_data()
    {
        QTest::addColumn<QSize>("widget");
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QRect>("target");
        QTest::newRow("the handheld's size") << QSize(240, 320) << 1.0 << 1 << QRect(0, 0, 240, 320);
        QTest::newRow("one pixel more") << QSize(241, 321) << 1.0 << 1 << QRect(0, 0, 240, 320);
        QTest::newRow("one pixel short of 2x") << QSize(479, 639) << 1.0 << 1 << QRect(119, 159, 240, 320);
        QTest::newRow("2x exactly") << QSize(480, 640) << 1.0 << 2 << QRect(0, 0, 480, 640);
        QTest::newRow("1080p maximised") << QSize(1920, 1050) << 1.0 << 3 << QRect(600, 45, 720, 960);
        QTest::newRow("Weston fullscreen") << QSize(1024, 768) << 1.0 << 2 << QRect(272, 64, 480, 640);
        QTest::newRow("2160p fullscreen") << QSize(3840, 2160) << 1.0 << 6 << QRect(1200, 120, 1440, 1920);
        QTest::newRow("a wide tile") << QSize(1000, 330) << 1.0 << 1 << QRect(380, 5, 240, 320);
        QTest::newRow("scale 2") << QSize(240, 320) << 2.0 << 2 << QRect(0, 0, 480, 640);
        QTest::newRow("scale 1.5, smallest") << QSize(240, 320) << 1.5 << 1 << QRect(60, 80, 240, 320);
        QTest::newRow("scale 1.5, 2x") << QSize(320, 427) << 1.5 << 2 << QRect(0, 0, 480, 640);
        QTest::newRow("scale 1.5, 1080p") << QSize(1280, 720) << 1.5 << 3 << QRect(600, 60, 720, 960);
        QTest::newRow("scale 1.25") << QSize(240, 320) << 1.25 << 1 << QRect(30, 40, 240, 320);
        QTest::newRow("scale 0.5: shrunk") << QSize(240, 320) << 0.5 << 0 << QRect(0, 0, 120, 160);
        QTest::newRow("scale 0.5, square: shrunk") << QSize(300, 300) << 0.5 << 0 << QRect(19, 0, 112, 150);
        QTest::newRow("no size") << QSize(0, 0) << 1.0 << 0 << QRect(0, 0, 0, 0);
    }
    void frameScaleAndPlace()
    {
        QFETCH(QSize, widget);
        QFETCH(qreal, dpr);
        QFETCH(int, scale);
        QFETCH(QRect, target);
        const CFrameView v(QSize(240, 320), widget, dpr);
        QCOMPARE(v.scale(), scale);
        QCOMPARE(v.target(), target);
    }

    void pointsMapToTheFrame_data()
    {
        QTest::addColumn<QSize>("widget");
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<QPoint>("game");
        QTest::addColumn<bool>("inside");
        const QSize big(1920, 1050); // 3x from (600, 45)
        QTest::newRow("top-left pixel") << big << 1.0 << QPointF(600, 45) << QPoint(0, 0) << true;
        QTest::newRow("its last device pixel") << big << 1.0 << QPointF(602.9, 47.9) << QPoint(0, 0) << true;
        QTest::newRow("the next") << big << 1.0 << QPointF(603, 48) << QPoint(1, 1) << true;
        QTest::newRow("left of the frame") << big << 1.0 << QPointF(599.5, 100) << QPoint(-1, 18) << false;
        QTest::newRow("above it") << big << 1.0 << QPointF(700, 44) << QPoint(33, -1) << false;
        QTest::newRow("bottom-right pixel") << big << 1.0 << QPointF(1319, 1004) << QPoint(239, 319) << true;
        QTest::newRow("right of it") << big << 1.0 << QPointF(1320, 1004) << QPoint(240, 319) << false;
        QTest::newRow("below it") << big << 1.0 << QPointF(1319, 1005) << QPoint(239, 320) << false;
        QTest::newRow("far corner") << big << 1.0 << QPointF(0, 0) << QPoint(-200, -15) << false;
        // Logical points are device pixels over 1.5: 601 / 1.5 must not fall to 600.
        const QSize scaled(1280, 720); // device 1920 x 1080, 3x from (600, 60)
        QTest::newRow("1.5: first pixel") << scaled << 1.5 << QPointF(400, 40) << QPoint(0, 0) << true;
        QTest::newRow("1.5: device 603") << scaled << 1.5 << QPointF(402, 40) << QPoint(1, 0) << true;
        QTest::newRow("1.5: device 602") << scaled << 1.5 << QPointF(602 / 1.5, 62 / 1.5) << QPoint(0, 0) << true;
        QTest::newRow("1.5: device 599") << scaled << 1.5 << QPointF(599 / 1.5, 40) << QPoint(-1, 0) << false;
        QTest::newRow("shrunk: middle") << QSize(300, 300) << 0.5 << QPointF(150, 150) << QPoint(120, 160) << true;
        QTest::newRow("shrunk: border") << QSize(300, 300) << 0.5 << QPointF(20, 150) << QPoint(-20, 160) << false;
        QTest::newRow("no size") << QSize(0, 0) << 1.0 << QPointF(0, 0) << QPoint(-1, -1) << false;
    }
    void pointsMapToTheFrame()
    {
        QFETCH(QSize, widget);
        QFETCH(qreal, dpr);
        QFETCH(QPointF, at);
        QFETCH(QPoint, game);
        QFETCH(bool, inside);
        const CFrameView v(QSize(240, 320), widget, dpr);
        QPoint p;
        QCOMPARE(v.toFrame(at, &p), inside);
        QCOMPARE(p, game);
    }

    // What the widget shows, at this run's pixel ratio: every game pixel an
    // exact N x N block at the frame's place, the border plain all round.
    void shownCrispAndCentred_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("handheld") << QSize(240, 320);
        QTest::newRow("odd, under 2x") << QSize(333, 657);
        QTest::newRow("2x and a border") << QSize(613, 700);
        QTest::newRow("3x, wide") << QSize(1400, 980);
        QTest::newRow("4x") << QSize(1000, 1300);
    }
    void shownCrispAndCentred()
    {
        QFETCH(QSize, size);
        ScopedWorkDir wd;
        CTestGameWidget w;
        QVERIFY(showTitle(w, size, 30));
        const QImage frame = *w.frameBuffer();
        const QImage shown = w.grab().toImage();
        const CFrameView v = viewOf(w);
        QCOMPARE(shown.size(), v.deviceSize());
        const int n = v.scale();
        QVERIFY(n >= 1);
        const QRect t = v.target();
        QCOMPARE(t.size(), QSize(240 * n, 320 * n));
        int wrong = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb want = t.contains(x, y)
                    ? frame.pixel((x - t.x()) / n, (y - t.y()) / n)
                    : CFrameView::Border.rgb();
                wrong += (shown.pixel(x, y) | 0xFF000000u) != (want | 0xFF000000u);
            }
        QCOMPARE(wrong, 0);
        // Centred: the borders either side differ by a pixel at most.
        QVERIFY(qAbs(t.left() - (shown.width() - 1 - t.right())) <= 1);
        QVERIFY(qAbs(t.top() - (shown.height() - 1 - t.bottom())) <= 1);
    }

    // A paint of part of the widget (the clear screen shows only where its
    // fireworks change) puts the frame's pixels inside that part and
    // leaves every other pixel as it was, whatever the scale.
    void paintsOnlyItsRegion_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1x") << QSize(240, 320);
        QTest::newRow("3x and a border") << QSize(760, 1000);
    }
    void paintsOnlyItsRegion()
    {
        QFETCH(QSize, size);
        ScopedWorkDir wd;
        CTestGameWidget w;
        QVERIFY(showTitle(w, size, 5));
        const CFrameView v = viewOf(w);
        const int n = v.scale();
        const QRect t = v.target();
        const qreal dpr = w.devicePixelRatioF();
        // Two rectangles apart and one reaching into the border.
        const QRegion region = QRegion(20, 30, 40, 25) + QRect(150, 200, 30, 60)
            + QRect(0, size.height() - 12, size.width(), 12);
        const QRegion device = QTransform::fromScale(dpr, dpr).map(region);
        const QRgb marker = qRgb(1, 2, 3);
        QImage shown(v.deviceSize(), QImage::Format_ARGB32_Premultiplied);
        shown.setDevicePixelRatio(dpr);
        shown.fill(marker);
        // At the region's own place (render puts its corner at the offset).
        w.render(&shown, region.boundingRect().topLeft(), region, {});
        const QImage &frame = *w.frameBuffer();
        int wrong = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                QRgb want = marker;
                if (device.contains(QPoint(x, y)))
                    want = t.contains(x, y) ? frame.pixel((x - t.x()) / n, (y - t.y()) / n)
                                            : CFrameView::Border.rgb();
                wrong += (shown.pixel(x, y) | 0xFF000000u) != (want | 0xFF000000u);
            }
        QCOMPARE(wrong, 0);
    }

    // In a large window a click lands on the game pixel under it; the
    // border round the frame takes no press and no release in play, and
    // the pointer carries the scoop over it.
    void pointsInAWindowOfAnySize()
    {
        ScopedWorkDir wd;
        CTestGameWidget w;
        w.resize(900, 1100);
        w.setState(S::STATE_TITLE);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const qreal dpr = w.devicePixelRatioF();
        const CFrameView v = viewOf(w);
        QVERIFY(v.scale() >= 2);

        // START (80, 240 and 80 x 30) at its own place in the frame.
        sendButton(w, QEvent::MouseButtonPress, widgetPoint(v, dpr, QPoint(100, 249)));
        QCOMPARE(w.state(), S::STATE_START_PRESSED);
        sendButton(w, QEvent::MouseButtonRelease, widgetPoint(v, dpr, QPoint(100, 249)));
        QCOMPARE(w.state(), S::STATE_PLAYING);
        for (int i = 0; i < 15; ++i)
            w.putGoldfish(i, 200, 250);

        sendMove(w, widgetPoint(v, dpr, QPoint(60, 70)).toPoint(), Qt::NoButton,
                 QPointingDevice::primaryPointingDevice());
        QCOMPARE(scoopCorner(w), QPoint(60 - ScoopGrip, 70 - ScoopGrip));

        // A click in the border: nothing is dipped, the scoop follows the
        // pointer off the frame's edge.
        const QPointF border = QPointF(v.target().left() - 3 * dpr, v.target().top() + 30) / dpr;
        QPoint off;
        QVERIFY(!v.toFrame(border, &off));
        sendMove(w, border.toPoint(), Qt::NoButton, QPointingDevice::primaryPointingDevice());
        sendButton(w, QEvent::MouseButtonPress, border);
        sendButton(w, QEvent::MouseButtonRelease, border);
        QVERIFY(!w.net()->isInWater());
        QCOMPARE(w.state(), S::STATE_PLAYING);
        QVERIFY(scoopCorner(w).x() < -ScoopGrip);

        // Back inside, a click dips where it points.
        const QPointF in = widgetPoint(v, dpr, QPoint(150, 200));
        sendMove(w, in.toPoint(), Qt::NoButton, QPointingDevice::primaryPointingDevice());
        sendButton(w, QEvent::MouseButtonPress, in);
        sendButton(w, QEvent::MouseButtonRelease, in);
        QVERIFY(w.net()->isInWater());
        QCOMPARE(scoopCorner(w), QPoint(150 - ScoopGrip, 200 - ScoopGrip));

        // Other screens take no touch from the border either.
        w.setState(S::STATE_HARD_BEST);
        sendButton(w, QEvent::MouseButtonPress, border);
        QCOMPARE(w.state(), S::STATE_HARD_BEST);
        sendButton(w, QEvent::MouseButtonPress, widgetPoint(v, dpr, QPoint(5, 300)));
        QCOMPARE(w.state(), S::STATE_TITLE);
    }
};

VEMKO_TEST_MAIN(TestPointer)
#include "tst_pointer.moc"
