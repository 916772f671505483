// The mouse as a pointer: the scoop follows it without a button, a click
// dips or lifts where it points; touch screens and pens keep the stylus
// rule (the scoop moves only while they touch).
#include <QPointingDevice>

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
};

VEMKO_TEST_MAIN(TestPointer)
#include "tst_pointer.moc"
