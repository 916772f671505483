// The keyboard on every screen: what each key does, that a held key
// repeats nothing but the scoop's move, that the arrows move the scoop on
// ticks, and that a typed name is the very name the on-screen keys give.
#include <QFile>
#include <QKeyEvent>
#include <QSettings>

#include "objects/fish.h"
#include "objects/net.h"
#include "platform/SoundPlayer.h"
#include "score/HiScoreReg.h"
#include "score/ScoreMng.h"
#include "score/StringBtn.h"
#include "score/button.h"
#include "tests/support/TestGameWidget.h"
#include "tests/support/stylus.h"
#include "testsupport.h"

namespace {

using S = CGameWidget;

// Sends one key event as the window system would; true when the game
// took it (an ignored key goes on to the window).
bool sendKey(QWidget &w, QEvent::Type type, int key, const QString &text = QString(),
             bool repeat = false, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // The event lives on this stack frame, which is enough because sendEvent delivers it before
    // returning. The accepted flag read afterwards is therefore the answer the widget's handler
    // left in it.
    QKeyEvent e(type, key, mods, text, repeat);
    QCoreApplication::sendEvent(&w, &e);
    return e.isAccepted();
}

// Gives back whether the key was taken, so a test can check both what a key did and whether it
// went on. No modifier can be given here; tests that need Shift or Ctrl call sendKey themselves.
bool press(QWidget &w, int key, const QString &text = QString(), bool repeat = false)
{
    return sendKey(w, QEvent::KeyPress, key, text, repeat);
}

void release(QWidget &w, int key, bool repeat = false)
{
    sendKey(w, QEvent::KeyRelease, key, QString(), repeat);
}

// The text a key types, as the window system gives it.
QString textOf(int key)
{
    // The key codes for A to Z run without a gap, so the offset from Key_A picks the lower-case
    // letter: Key_C is 2 past Key_A and gives "c".
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar(u'a' + (key - Qt::Key_A)));
    switch (key) {
    case Qt::Key_Space: return QStringLiteral(" ");
    case Qt::Key_Return: return QStringLiteral("\r");
    case Qt::Key_Enter: return QStringLiteral("\r");
    case Qt::Key_Escape: return QStringLiteral("\x1b");
    case Qt::Key_Backspace: return QStringLiteral("\b");
    case Qt::Key_Delete: return QStringLiteral("\x7f");
    // Keys with no case above, such as the arrows, F11, Pause and the digits, are sent with empty
    // text.
    default: return QString();
    }
}

QPoint scoopGrip(CTestGameWidget &w)
{
    // The scoop's position is its corner, while the pointer holds it 24 pixels further right and
    // down. Adding that offset gives a point that can be compared directly with stylus
    // coordinates: after a drag to (50, 70) this returns (50, 70).
    return QPoint(w.net()->getPosX() + 24, w.net()->getPosY() + 24);
}

QPoint startCentre(CTestGameWidget &w)
{
    // The middle is worked out from the button's present picture, so it follows the button if that
    // is moved or redrawn at another size.
    CButton *b = w.startButton();
    return QPoint(b->getPosX() + b->GetImage()->width() / 2,
                  b->getPosY() + b->GetImage()->height() / 2);
}

// A round in play with every fish far from where the scoop is dipped.
void toPlay(CTestGameWidget &w)
{
    // The round is started as a player would start it, by a full tap on START, so everything the
    // game does on the way into play has been done. The closing drag only carries the scoop and
    // leaves it dry, which the rows that check for "dry" or "wet" count on.
    w.setState(S::STATE_TITLE);
    stylus::tap(w, 100, 249);
    for (int i = 0; i < S::FishCount; ++i)
        w.putGoldfish(i, 200, 250);
    stylus::drag(w, 60, 60);
}

// The screen a row starts on.
void setUp(CTestGameWidget &w, const QString &screen)
{
    // A new widget is already on the boot screen, so there is nothing to prepare.
    if (screen == QLatin1String("boot"))
        return;
    if (screen == QLatin1String("title")) {
        w.setState(S::STATE_TITLE);
        // Five ticks take the countdown off its starting value. Without them a key that resets it
        // to 100 would look the same as a key that leaves it alone.
        for (int i = 0; i < 5; ++i)
            w.timerTick();
    } else if (screen == QLatin1String("title, hard")) {
        setUp(w, QStringLiteral("title"));
        // changeLevel switches to the other level, so this gives Hard only because the title comes
        // up with Easy chosen.
        w.levelSelector().changeLevel();
    } else if (screen == QLatin1String("start pressed")) {
        w.setState(S::STATE_TITLE);
        // A press without its release holds the game in the state between the title and play.
        stylus::press(w, 100, 249);
    } else if (screen == QLatin1String("play")) {
        toPlay(w);
    } else if (screen == QLatin1String("game over")) {
        toPlay(w);
        // One fish is hidden so that the "fish back" check has something to see return when the
        // title is shown again.
        w.fish(3)->setVisible(false);
        w.setState(S::STATE_GAME_OVER);
    } else if (screen.startsWith(QLatin1String("cleared"))) {
        toPlay(w);
        w.clearGame();
        const bool ranks = screen == QLatin1String("cleared, ranking");
        // The two instants are in seconds and their difference is the round's time: 5 seconds
        // earns a place in the fresh table, 400 does not. They are set after clearGame so that the
        // time given here is the one that stands.
        w.stopWatch().setInstants(1000, 1000 + (ranks ? 5 : 400));
    } else if (screen == QLatin1String("name entry")) {
        w.setState(S::STATE_NAME_ENTRY);
        // 1000 to 1042 makes a time of 42 seconds, the figure the "stored" check reads back from
        // the score table.
        w.stopWatch().setInstants(1000, 1042);
        // B and A typed, the cursor back on the A.
        w.hiScoreReg()->PressKey(1);
        w.hiScoreReg()->PressKey(0);
        // PressKey takes key numbers, A being 0. After B and A the cursor is at slot 2, and this
        // step brings it to 1, so the slots hold "BA" and the next letter, or a delete, falls on
        // the A.
        w.hiScoreReg()->PressKey(CHiScoreReg::KEY_LEFT);
    } else if (screen == QLatin1String("hard best")) {
        w.setState(S::STATE_HARD_BEST);
    } else if (screen == QLatin1String("easy best")) {
        w.setState(S::STATE_EASY_BEST);
    }
}

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    // Muting is kept in SoundPlayer itself and outlives any widget. It is cleared here and not at
    // the end of a test because a failed QCOMPARE returns at once, and the next row would then
    // start muted.
    void cleanup() { SoundPlayer::setMuted(false); }

    void keyMap_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<int>("after");
        QTest::addColumn<QString>("check");

        const int boot = S::STATE_BOOT_LOGO, title = S::STATE_TITLE,
                  pressed = S::STATE_START_PRESSED, play = S::STATE_PLAYING,
                  over = S::STATE_GAME_OVER, cleared = S::STATE_CLEARED,
                  entry = S::STATE_NAME_ENTRY, hard = S::STATE_HARD_BEST,
                  easy = S::STATE_EASY_BEST;
        // One line of the key table. The last field names the extra check that keyMap makes after
        // the key; an empty one leaves just the checks made for every row, which are taken, the
        // state after, mute and pause.
        struct Row { const char *screen; int key; bool repeat; bool taken; int after; const char *check; };
        // A repeat of a key the screen uses is still taken but does nothing: P repeated in play is
        // accepted, yet the game is not paused. Escape and F11 are left to the window in every row
        // that has them. Left on the title with Easy already chosen changes no level but still
        // restarts the countdown.
        const Row rows[] = {
            {"boot", Qt::Key_Space, false, false, boot, ""},
            {"boot", Qt::Key_M, false, true, boot, "muted"},
            {"title", Qt::Key_Right, false, true, title, "hard"},
            {"title", Qt::Key_H, false, true, title, "hard"},
            {"title, hard", Qt::Key_Left, false, true, title, "easy"},
            {"title, hard", Qt::Key_E, false, true, title, "easy"},
            {"title", Qt::Key_Left, false, true, title, "easy"},
            {"title", Qt::Key_Space, false, true, play, "started"},
            {"title, hard", Qt::Key_Return, false, true, play, "started hard"},
            {"title", Qt::Key_Enter, false, true, play, "started"},
            {"title", Qt::Key_Space, true, true, title, "countdown runs"},
            {"title", Qt::Key_P, false, false, title, "countdown runs"},
            {"title", Qt::Key_Up, false, false, title, "countdown runs"},
            {"title", Qt::Key_Escape, false, false, title, "countdown runs"},
            {"title", Qt::Key_F11, false, false, title, "countdown runs"},
            {"title", Qt::Key_M, false, true, title, "muted"},
            {"start pressed", Qt::Key_Space, false, false, pressed, ""},
            {"start pressed", Qt::Key_M, false, true, pressed, "muted"},
            {"play", Qt::Key_Space, false, true, play, "wet"},
            {"play", Qt::Key_Return, false, true, play, "wet"},
            {"play", Qt::Key_Enter, false, true, play, "wet"},
            {"play", Qt::Key_Space, true, true, play, "dry"},
            {"play", Qt::Key_P, false, true, play, "paused"},
            {"play", Qt::Key_Pause, false, true, play, "paused"},
            {"play", Qt::Key_P, true, true, play, "dry"},
            {"play", Qt::Key_Left, false, true, play, "dry"},
            {"play", Qt::Key_M, false, true, play, "muted"},
            {"play", Qt::Key_Escape, false, false, play, "dry"},
            {"play", Qt::Key_F11, false, false, play, "dry"},
            {"play", Qt::Key_Q, false, false, play, "dry"},
            {"game over", Qt::Key_Space, false, true, title, "fish back"},
            {"game over", Qt::Key_Return, false, true, title, "fish back"},
            {"game over", Qt::Key_Space, true, true, over, ""},
            {"game over", Qt::Key_Escape, false, false, over, ""},
            {"game over", Qt::Key_M, false, true, over, "muted"},
            {"cleared, not ranking", Qt::Key_Space, false, true, title, "fish back"},
            {"cleared, ranking", Qt::Key_Space, false, true, entry, ""},
            {"cleared, ranking", Qt::Key_Enter, false, true, entry, ""},
            {"cleared, ranking", Qt::Key_Return, true, true, cleared, ""},
            {"cleared, ranking", Qt::Key_Escape, false, false, cleared, ""},
            {"hard best", Qt::Key_Space, false, true, title, "countdown reset"},
            {"easy best", Qt::Key_Return, false, true, title, "countdown reset"},
            {"easy best", Qt::Key_Left, false, false, easy, ""},
            {"hard best", Qt::Key_M, false, true, hard, "muted"},
            {"name entry", Qt::Key_M, false, true, entry, "typed M"},
            {"name entry", Qt::Key_P, false, true, entry, "typed P"},
            {"name entry", Qt::Key_Left, false, true, entry, "cursor 0"},
            {"name entry", Qt::Key_Right, false, true, entry, "cursor 2"},
            {"name entry", Qt::Key_Backspace, false, true, entry, "blank 1"},
            {"name entry", Qt::Key_Delete, false, true, entry, "blank 1"},
            {"name entry", Qt::Key_Return, false, true, title, "stored"},
            {"name entry", Qt::Key_Enter, false, true, title, "stored"},
            {"name entry", Qt::Key_Return, true, true, entry, "cursor 1"},
            {"name entry", Qt::Key_Space, false, false, entry, "cursor 1"},
            {"name entry", Qt::Key_Escape, false, false, entry, "cursor 1"},
            {"name entry", Qt::Key_7, false, false, entry, "cursor 1"},
        };
        for (const Row &r : rows) {
            // The repeat mark keeps names apart where a screen has both forms of a key, as in
            // "title: Space" and "title: Space, repeat".
            const QString name = QStringLiteral("%1: %2%3")
                                     .arg(QLatin1String(r.screen),
                                          QKeySequence(r.key).toString(),
                                          r.repeat ? QStringLiteral(", repeat") : QString());
            QTest::newRow(qPrintable(name)) << QString::fromLatin1(r.screen) << r.key << r.repeat
                                            << r.taken << r.after << QString::fromLatin1(r.check);
        }
    }
    void keyMap()
    {
        QFETCH(QString, screen);
        QFETCH(int, key);
        QFETCH(bool, repeat);
        QFETCH(bool, taken);
        QFETCH(int, after);
        QFETCH(QString, check);

        // Declared before the widget, so the directory is in place when the widget is built and is
        // still there while the widget is destroyed.
        ScopedWorkDir wd;
        CTestGameWidget w;
        setUp(w, screen);
        // Both values are read after setUp and before the key, since the checks below are about
        // what this one key changes.
        const bool wasMuted = SoundPlayer::isMuted();
        const int countdown = w.waitCount();

        QCOMPARE(press(w, key, textOf(key), repeat), taken);
        // No tick runs between press and release or afterwards, so the results below come from the
        // key events alone. That is why Left in play can be checked as merely "dry" here, with the
        // movement left to the arrow tests.
        release(w, key, repeat);
        QCOMPARE(int(w.state()), after);

        const bool muted = SoundPlayer::isMuted();
        // Mute is checked in every row: it must flip where the row says so and stay put elsewhere.
        // This is what shows that M typed into a name is a letter and does not touch the sound.
        QCOMPARE(muted, check == QLatin1String("muted") ? !wasMuted : wasMuted);
        // Checked in every row as well, so a key that paused the game by mistake would fail
        // whatever else its row looks for.
        QCOMPARE(w.isPaused(), check == QLatin1String("paused"));
        if (check == QLatin1String("hard"))
            QVERIFY(w.levelSelector().IsHardSelected());
        if (check == QLatin1String("easy"))
            QVERIFY(!w.levelSelector().IsHardSelected());
        // Choosing a level, even the one already chosen, and coming back from a best-times screen
        // both start the countdown afresh at 100.
        if (check == QLatin1String("hard") || check == QLatin1String("easy")
            || check == QLatin1String("countdown reset"))
            QCOMPARE(w.waitCount(), 100);
        if (check == QLatin1String("countdown runs"))
            QCOMPARE(w.waitCount(), countdown);
        if (check.startsWith(QLatin1String("started"))) {
            // As a touch in the middle of START: the round's scoop, dry,
            // under that point; a key has no release, so play is on.
            const bool hard = check.endsWith(QLatin1String("hard"));
            QCOMPARE(w.isEasy(), !hard);
            // The damage figure shows that the level chosen on the title reached the scoop of the
            // new round: 3700 on Hard, 5000 on Easy.
            QCOMPARE(w.net()->getdamage(), hard ? 3700 : 5000);
            QVERIFY(!w.net()->isInWater());
            QCOMPARE(scoopGrip(w), startCentre(w));
        }
        if (check == QLatin1String("wet"))
            QVERIFY(w.net()->isInWater());
        if (check == QLatin1String("dry"))
            QVERIFY(!w.net()->isInWater());
        if (check == QLatin1String("fish back")) {
            // In the game over rows setUp hid fish 3, so both the full count of 15 and that one
            // fish's visibility show that the shoal was put back.
            QCOMPARE(w.restFish(), 15);
            QVERIFY(w.fish(3)->getVisible());
        }
        CHiScoreReg *reg = w.hiScoreReg();
        if (check.startsWith(QLatin1String("typed"))) {
            // The letter is the last character of the check word, so "typed M" gives 12, the
            // number of the M key.
            const int letter = check.back().unicode() - 'A';
            // Slots and keys hold pointers to pictures, so this compares addresses: the slot must
            // show the very picture of the key, not one that looks like it. The letter replaces
            // the A in slot 1 and the cursor moves on to 2.
            QCOMPARE(reg->slotImage(1), reg->key(letter)->GetImage());
            QCOMPARE(reg->cursor(), 2);
        }
        // The digit at the end of the word is the slot expected. Starting from 1, Left gives 0 and
        // Right gives 2, while keys that do nothing leave it at 1.
        if (check.startsWith(QLatin1String("cursor")))
            QCOMPARE(reg->cursor(), check.back().digitValue());
        if (check == QLatin1String("blank 1")) {
            // Backspace and Delete act alike: they blank the slot under the cursor, not the one
            // before it, and the cursor does not move.
            QCOMPARE(reg->slotImage(1), reg->blankImage());
            QCOMPARE(reg->slotImage(0), reg->key(1)->GetImage()); // the B stays
            QCOMPARE(reg->cursor(), 1);
        }
        if (check == QLatin1String("stored")) {
            // After a name is stored the title starts its countdown at 50, unlike the 100 it has
            // on return from a best-times screen.
            QCOMPARE(w.waitCount(), 50);
            QString name;
            int seconds = 0;
            QVERIFY(w.easyScore()->GetHiScore(1, &name, &seconds));
            // The name comes back at its full six characters, with the unused slots as spaces. The
            // 42 seconds are those set up for this screen, and the entry slots are blank again for
            // the next name.
            QCOMPARE(name, QStringLiteral("BA    "));
            QCOMPARE(seconds, 42);
            QCOMPARE(reg->slotImage(0), reg->blankImage());
        }
    }

    // The switch is kept for the next start.
    void soundSwitchIsKept()
    {
        ScopedWorkDir wd;
        {
            // Each widget has its own block so that it is gone before the stored setting is read
            // and before the next one starts.
            CTestGameWidget w;
            w.setState(S::STATE_TITLE);
            QVERIFY(press(w, Qt::Key_M, QStringLiteral("m")));
            QVERIFY(SoundPlayer::isMuted());
        }
        QCOMPARE(QSettings().value(QStringLiteral("sound/muted")).toBool(), true);
        // This clears the running flag but not the stored setting. The next widget can then be
        // muted only by reading the setting back, not by a flag left over from the first.
        SoundPlayer::setMuted(false);
        {
            CTestGameWidget again;
            QVERIFY(SoundPlayer::isMuted());
            // Another screen is used for switching back on, so the setting is seen to be written
            // from more than the title.
            again.setState(S::STATE_HARD_BEST);
            QVERIFY(press(again, Qt::Key_M, QStringLiteral("m")));
            QVERIFY(!SoundPlayer::isMuted());
        }
        QCOMPARE(QSettings().value(QStringLiteral("sound/muted")).toBool(), false);
        CTestGameWidget third;
        QVERIFY(!SoundPlayer::isMuted());
    }

    // A held Space dips once: its repeats (press and release pairs) do
    // nothing, and only the next real press lifts.
    void heldKeyDipsOnce()
    {
        ScopedWorkDir wd;
        CTestGameWidget w;
        toPlay(w);
        QVERIFY(press(w, Qt::Key_Space, QStringLiteral(" ")));
        QVERIFY(w.net()->isInWater());
        for (int i = 0; i < 10; ++i) {
            // The window system sends a repeat as a release and then a press, both marked as
            // repeats. Neither may count: a dip on each would leave the scoop turning in and out
            // of the water while Space is held.
            release(w, Qt::Key_Space, true);
            QVERIFY(press(w, Qt::Key_Space, QStringLiteral(" "), true));
            w.timerTick();
            QVERIFY(w.net()->isInWater());
        }
        // The real release does nothing to the scoop either. Dipping and lifting each belong to a
        // press.
        release(w, Qt::Key_Space);
        QVERIFY(w.net()->isInWater());
        press(w, Qt::Key_Space, QStringLiteral(" "));
        QVERIFY(!w.net()->isInWater());
        QCOMPARE(w.state(), S::STATE_PLAYING);
    }

    // Held arrows move the scoop once a tick, 2, 5, 8 ... up to 20 pixels;
    // a press that comes and goes between two ticks still makes one step.
    void arrowsMoveOnTicks_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QPoint>("unit");
        QTest::newRow("left") << int(Qt::Key_Left) << QPoint(-1, 0);
        QTest::newRow("right") << int(Qt::Key_Right) << QPoint(1, 0);
        QTest::newRow("up") << int(Qt::Key_Up) << QPoint(0, -1);
        QTest::newRow("down") << int(Qt::Key_Down) << QPoint(0, 1);
    }
    void arrowsMoveOnTicks()
    {
        QFETCH(int, key);
        QFETCH(QPoint, unit);
        ScopedWorkDir wd;
        CTestGameWidget w;
        toPlay(w);
        // The middle of the 240 by 320 frame, which leaves room for the whole run in each of the
        // four directions.
        stylus::drag(w, 120, 160);
        QPoint at = scoopGrip(w);

        // A tap between two ticks.
        press(w, key);
        release(w, key);
        QCOMPARE(scoopGrip(w), at); // nothing moves before the tick
        // The release has already come, yet the press is still owed one step. The first tick pays
        // it with 2 pixels and the second tick adds nothing.
        w.timerTick();
        at += 2 * unit;
        QCOMPARE(scoopGrip(w), at);
        w.timerTick();
        QCOMPARE(scoopGrip(w), at);

        // Held, with the window system's repeats in between (97 pixels
        // in all: inside the frame every way from the middle).
        press(w, key);
        // The new press starts again from 2 pixels, so speed is not carried over from the tap.
        // Each tick adds 3 until 20 is reached, and the last two entries show it holding there.
        const int steps[] = {2, 5, 8, 11, 14, 17, 20, 20};
        int moved = 0;
        for (int step : steps) {
            // If a repeated release ended the run, or a repeated press began a new one, the steps
            // would fall back to 2 and the sum would no longer match.
            release(w, key, true);
            press(w, key, QString(), true);
            w.timerTick();
            moved += step;
            QCOMPARE(scoopGrip(w), at + moved * unit);
        }
        release(w, key);
        const QPoint stopped = scoopGrip(w);
        w.timerTick();
        QCOMPARE(scoopGrip(w), stopped);
    }

    // Crossing the pond: the grip stops at the frame's edge, as a pointer
    // would; diagonals move both ways at once.
    void arrowsStopAtTheEdge()
    {
        ScopedWorkDir wd;
        CTestGameWidget w;
        toPlay(w);
        stylus::drag(w, 120, 160);
        press(w, Qt::Key_Left);
        press(w, Qt::Key_Up);
        int ticks = 0;
        // The limit of 100 ends the loop if the corner is never reached, so the test fails instead
        // of hanging.
        while (scoopGrip(w) != QPoint(0, 0) && ticks < 100) {
            w.timerTick();
            ++ticks;
        }
        QCOMPARE(scoopGrip(w), QPoint(0, 0));
        // At the usual steps, 120 pixels take 10 ticks and 160 take 12. Doing one direction after
        // the other would need 22, so a limit of 15 proves that both moved together.
        QVERIFY2(ticks <= 15, qPrintable(QString::number(ticks)));
        release(w, Qt::Key_Up);
        release(w, Qt::Key_Left);
        press(w, Qt::Key_Right);
        press(w, Qt::Key_Down);
        // Forty ticks are more than enough, since 319 pixels take 20 at the usual steps. The rest
        // push against the edge and must not carry the grip past the last pixel, (239, 319).
        for (int i = 0; i < 40; ++i)
            w.timerTick();
        QCOMPARE(scoopGrip(w), QPoint(239, 319));
    }

    // The pointer and the keyboard never fight: the scoop goes where the
    // last of them put it.
    void lastOneWins()
    {
        ScopedWorkDir wd;
        CTestGameWidget w;
        toPlay(w);
        press(w, Qt::Key_Right);
        w.timerTick();
        w.timerTick();
        stylus::drag(w, 100, 100); // the mouse while the key is held
        QCOMPARE(scoopGrip(w), QPoint(100, 100));
        w.timerTick();
        // The key is on its third tick, so the step is 8, after 2 and 5. The pointer changed where
        // the scoop is but not how fast the held key is moving it.
        QCOMPARE(scoopGrip(w), QPoint(108, 100)); // on from there
        release(w, Qt::Key_Right);
        w.timerTick();
        stylus::drag(w, 50, 70);
        // With no key held, this tick must leave the scoop where the pointer put it.
        w.timerTick();
        QCOMPARE(scoopGrip(w), QPoint(50, 70));
        // Space dips where the keys and the pointer left it.
        press(w, Qt::Key_Space, QStringLiteral(" "));
        QVERIFY(w.net()->isInWater());
        QCOMPARE(scoopGrip(w), QPoint(50, 70));
    }

    // Every letter typed, in either case, fills the slot exactly as its
    // on-screen key does; anything that is not a letter types nothing.
    void typedLetterIsTheKeysLetter_data()
    {
        QTest::addColumn<int>("letter");
        for (int i = 0; i < 26; ++i)
            QTest::newRow(qPrintable(QString(QChar(u'A' + i)))) << i;
    }
    void typedLetterIsTheKeysLetter()
    {
        QFETCH(int, letter);
        ScopedWorkDir wd;
        CTestGameWidget w;
        w.setState(S::STATE_NAME_ENTRY);
        CHiScoreReg *reg = w.hiScoreReg();
        const QString lower(QChar(u'a' + letter));
        const QString upper(QChar(u'A' + letter));
        // The lower-case letter goes into slot 0 and the shifted one into slot 1. All refused keys
        // that follow would land in slot 2, which is why that slot is checked to be blank at the
        // end.
        QVERIFY(press(w, Qt::Key_A + letter, lower));
        QVERIFY(sendKey(w, QEvent::KeyPress, Qt::Key_A + letter, upper, false, Qt::ShiftModifier));
        // With Ctrl it is a shortcut, not a letter.
        QVERIFY(!sendKey(w, QEvent::KeyPress, Qt::Key_A + letter, lower, false,
                         Qt::ControlModifier));
        // The key code is unknown here, so the text alone could make these type something. The
        // last is a letter outside A to Z and has no on-screen key, so it is refused like the
        // digit and the signs.
        for (const QString &other : {QStringLiteral("7"), QStringLiteral("-"),
                                     QStringLiteral("."), QString(QChar(u'\u00e9'))})
            QVERIFY(!press(w, Qt::Key_unknown, other));
        QCOMPARE(reg->slotImage(0), reg->key(letter)->GetImage());
        QCOMPARE(reg->slotImage(1), reg->key(letter)->GetImage());
        QCOMPARE(reg->slotImage(2), reg->blankImage());
        QCOMPARE(reg->cursor(), 2);

        // Read back as the on-screen key's letter is.
        CHiScoreReg tapped(CGameWidget::m_pStringDisp);
        // The on-screen letters stand six to a row, 40 pixels apart across and 30 down. Letter 8,
        // the I, is in column 2 of row 1, at (90, 130).
        const QPoint k(10 + 40 * (letter % 6), 100 + 30 * (letter / 6));
        // Tapped twice because the letter was typed twice above; both names must have the same
        // length to be equal.
        tapped.OnTap(k.x(), k.y());
        tapped.OnTap(k.x(), k.y());
        QCOMPARE(reg->GetName(), tapped.GetName());
    }

    // A name typed on the keyboard, with the cursor moved and a letter
    // deleted, stores the same file as the same name tapped.
    void sameFileEitherWay()
    {
        // Plays one round to a stored score in a directory of its own and returns the bytes of the
        // file. QVERIFY cannot be used inside, as it returns without a value, so a failure comes
        // back as a short text that the checks on the result turn down.
        auto storeWith = [](bool keyboard) {
            ScopedWorkDir wd;
            QByteArray bytes;
            {
                CTestGameWidget w;
                toPlay(w);
                w.clearGame();
                // Both runs get the same 77 seconds, so the way the name was entered is the one
                // thing that differs between the files.
                w.stopWatch().setInstants(1000, 1077);
                stylus::tap(w, 120, 160);
                if (w.state() != S::STATE_NAME_ENTRY)
                    return QByteArray("no name entry");
                // Z O B A, back onto the A and DEL, back again and X over
                // the B: "ZOX".
                const int steps[] = {25, 14, 1, 0, CHiScoreReg::KEY_LEFT, CHiScoreReg::KEY_DEL,
                                     CHiScoreReg::KEY_LEFT, 23};
                for (int i : steps) {
                    if (keyboard) {
                        // Key numbers below 26 are letters and become their key with its text. The
                        // cursor and delete keys become Left and Backspace, which carry no text.
                        const int key = i == CHiScoreReg::KEY_LEFT ? Qt::Key_Left
                            : i == CHiScoreReg::KEY_DEL            ? Qt::Key_Backspace
                                                                   : Qt::Key_A + i;
                        press(w, key, i < 26 ? QString(QChar(u'a' + i)) : QString());
                    } else {
                        CStringBtn *b = w.hiScoreReg()->key(i);
                        // Three pixels in from the key's corner, well inside its picture.
                        stylus::tap(w, b->getPosX() + 3, b->getPosY() + 3);
                    }
                }
                if (keyboard)
                    press(w, Qt::Key_Return, QStringLiteral("\r"));
                else
                    stylus::tap(w, 105, 270);
                if (w.state() != S::STATE_TITLE)
                    return QByteArray("not stored");
            }
            QFile f(wd.file(QStringLiteral(".vemko/vemkoeasy.dat")));
            if (f.open(QIODevice::ReadOnly))
                bytes = f.readAll();
            return bytes;
        };
        const QByteArray typed = storeWith(true);
        const QByteArray tapped = storeWith(false);
        // The size is checked first: two runs that failed in the same way would return equal texts
        // and pass the comparison alone.
        QCOMPARE(typed.size(), CScoreMng::FileBytes);
        QCOMPARE(typed, tapped);
        // The name field starts at byte 4: six characters filled up with spaces, then a zero byte.
        // The length 7 is given because the array would otherwise end before that zero.
        QCOMPARE(typed.mid(4, 7), QByteArray("ZOX   \0", 7));
    }
};

VEMKO_TEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
