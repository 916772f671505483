// Renders every screen of the game widget to PNG, at the handheld's size and
// at twice that size with crisp pixels, and the game in a maximised window,
// for the documentation.
//
//   shots [output folder]
//
// The screens are reached the way a player reaches them (taps on the start
// button, dips and lifts of the scoop, keys of the name entry); only the
// places of fish and scoop and the clock are set directly, so that every
// picture shows something worth seeing and comes out the same on each run.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "display/Display.h"
#include "display/fireworks.h"
#include "game/Pond.h"
#include "objects/fish.h"
#include "objects/net.h"
#include "platform/QPEApplication.h"
#include "tests/support/TestGameWidget.h"
#include "tests/support/stylus.h"

namespace {

using S = CGameWidget;
using stylus::tap;

constexpr int Width = QPEApplication::ScreenWidth;
constexpr int Height = QPEApplication::ScreenHeight;
constexpr unsigned Seed = 7;
constexpr double AwayX = 205;       // a corner of the pond where fish wait
constexpr double AwayY = 255;
constexpr int ClearSeconds = 3 * 60 + 25;
// A maximised window's client area on a 1280 x 800 screen under a title bar.
constexpr int MaximisedWidth = 1280;
constexpr int MaximisedHeight = 770;

// Drags the scoop so that its corner lands on (x, y).
void moveScoop(CTestGameWidget &w, int x, int y)
{
    stylus::drag(w, x + ScoopGrip, y + ScoopGrip);
}

QImage compose(CTestGameWidget &w, int frames = 1)
{
    QImage img(Width, Height, QImage::Format_RGB32);
    for (int i = 0; i < frames; ++i) {
        img.fill(Qt::black);
        QPainter p(&img);
        w.composeFrame(&p);
    }
    return img;
}

void place(CTestGameWidget &w, int i, double x, double y, int way)
{
    CFish *f = w.fish(i);
    f->setWay(way);
    f->setRealPos(x, y);
}

void parkVisibleFish(CTestGameWidget &w)
{
    for (int i = 0; i < S::FishCount; ++i)
        if (w.fish(i)->getVisible())
            place(w, i, AwayX, AwayY, 0);
}

// Dips the scoop at (x, y) with every fish out of the way, puts fish i
// wholly over the paper and lifts: the fish is caught. A goldfish heading
// right lies wholly inside the catching rectangle 10 pixels left of the
// scoop's corner.
void catchFish(CTestGameWidget &w, int i, int x, int y)
{
    parkVisibleFish(w);
    moveScoop(w, x, y);
    tap(w, 5, 5); // dip
    w.putGoldfish(i, x - 10, y);
    tap(w, 5, 5); // lift
}

void startRound(CTestGameWidget &w)
{
    w.setState(S::STATE_TITLE);
    tap(w, 100, 249); // the start button; play begins on the release
}

// Letter i of the name-entry keyboard, A = 0.
void typeLetter(CTestGameWidget &w, char c)
{
    const int i = c - 'A';
    tap(w, 10 + 40 * (i % 6) + 8, 100 + 30 * (i / 6) + 8);
}

bool writePng(const QDir &dir, const QString &file, const QImage &img)
{
    const QString path = dir.filePath(file);
    if (!img.save(path, "PNG")) {
        std::fprintf(stderr, "shots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(QDir::toNativeSeparators(path)));
    return true;
}

// The screen as it is, and every pixel doubled for large displays.
bool saveShot(const QDir &dir, const QString &name, const QImage &shot)
{
    const QImage big = shot.scaled(2 * Width, 2 * Height, Qt::IgnoreAspectRatio,
                                   Qt::FastTransformation);
    return writePng(dir, name + QStringLiteral(".png"), shot)
        && writePng(dir, name + QStringLiteral("@2x.png"), big);
}

// A picture of the wrong screen is worse than none.
bool reached(const CTestGameWidget &w, S::GAME_STATE s, const char *what)
{
    if (w.state() == s)
        return true;
    std::fprintf(stderr, "shots: %s not reached (screen %d)\n", what, int(w.state()));
    return false;
}

int render(const QString &outDir)
{
    // The widget makes its score folder in the working directory and the
    // name entry saves a table: keep both out of the source tree.
    QTemporaryDir work;
    if (!work.isValid() || !QDir::setCurrent(work.path())) {
        std::fprintf(stderr, "shots: no temporary working directory\n");
        return 1;
    }
    const QDir out(outDir);
    bool ok = true;

    CTestGameWidget w; // frames are composed here, not by ticks
    w.resize(Width, Height);

    // The widget seeds with the time and draws its fish from that, kind
    // and box size included; draw them again from a fixed seed, at the
    // easy pace.
    w.reseed(Seed);
    w.initFishSpeed(true);

    // The first frame is the boot logo.
    ok = saveShot(out, QStringLiteral("boot"), compose(w)) && ok;

    // Title: give the fish time to swim in from where they were dropped.
    w.setState(S::STATE_TITLE);
    ok = saveShot(out, QStringLiteral("title"), compose(w, 300)) && ok;

    // Play: six fish caught, the scoop in the water among the rest, its
    // paper soaked for a while.
    startRound(w);
    for (int i = 0; i < 6; ++i)
        catchFish(w, i, 100, 100);
    parkVisibleFish(w);
    const int sx = 96, sy = 128;
    moveScoop(w, sx, sy);
    tap(w, 5, 5); // dip
    compose(w, 80);
    const struct { double x, y; int way; } around[] = {
        {40, 70, 3},  {150, 60, 14}, {176, 140, 9}, {30, 170, 20}, {60, 236, 17},
        {150, 215, 6}, {112, 140, 1}, {70, 118, 22}, {190, 250, 11},
    };
    for (int k = 0; k < 9; ++k)
        place(w, 6 + k, around[k].x, around[k].y, around[k].way);
    ok = reached(w, S::STATE_PLAYING, "play") && w.net()->isInWater() && ok;
    ok = saveShot(out, QStringLiteral("play"), compose(w)) && ok;

    // Game over: lift with nothing under the paper, then dip straight onto
    // a fish.
    parkVisibleFish(w);
    tap(w, 5, 5); // lift
    for (int k = 0; k < 9; ++k)
        place(w, 6 + k, around[k].x, around[k].y, around[k].way);
    moveScoop(w, 150, 48); // over the fish at (150, 60)
    tap(w, 5, 5);          // dip: torn
    ok = reached(w, S::STATE_GAME_OVER, "game over") && ok;
    ok = saveShot(out, QStringLiteral("gameover"), compose(w)) && ok;

    // Clear: a round with every fish caught, a clock at 3:25 and all three
    // fireworks in flower at once.
    tap(w, 120, 160); // back to the title
    startRound(w);
    for (int i = 0; i < S::FishCount; ++i)
        catchFish(w, i, 100, 100);
    const time_t t0 = 1000000;
    w.stopWatch().setInstants(t0, t0 + ClearSeconds);
    QImage clear;
    bool allInFlower = false;
    for (int frame = 0; frame < 100000 && !allInFlower; ++frame) {
        clear = compose(w);
        allInFlower = true;
        for (int k = 0; k < S::FireWorksCount; ++k) {
            const CFireWorks *fw = w.fireWorks(k);
            // A burst draws from the frame after the one it opens on.
            // Launches are at x 100 ... 239: keep the bursts off the right
            // edge and apart from one another, not one blot of dots.
            allInFlower = allInFlower && fw->state() == CFireWorks::FIRE_FLOWER
                && fw->flowerCount() < 34 && fw->centerX() <= 190;
            for (int j = 0; j < k; ++j) {
                const CFireWorks *other = w.fireWorks(j);
                allInFlower = allInFlower
                    && qMax(qAbs(fw->centerX() - other->centerX()),
                            qAbs(fw->centerY() - other->centerY())) >= 45;
            }
        }
    }
    if (!allInFlower) {
        std::fprintf(stderr, "shots: the fireworks never flowered apart\n");
        ok = false;
    }
    ok = reached(w, S::STATE_CLEARED, "clear") && ok;
    ok = saveShot(out, QStringLiteral("clear"), clear) && ok;

    // Name entry: the time ranks; five of the six letters typed.
    tap(w, 120, 160);
    for (char c : {'V', 'E', 'M', 'K', 'O'})
        typeLetter(w, c);
    ok = reached(w, S::STATE_NAME_ENTRY, "name entry") && ok;
    ok = saveShot(out, QStringLiteral("name-entry"), compose(w, 3)) && ok;

    // Both tables; the easy one now carries the name just entered.
    tap(w, 100 + 8, 265 + 8); // OK
    ok = reached(w, S::STATE_TITLE, "saving the name") && ok;
    w.setState(S::STATE_HARD_BEST);
    ok = saveShot(out, QStringLiteral("hard-best"), compose(w, 150)) && ok;
    w.setState(S::STATE_EASY_BEST);
    ok = saveShot(out, QStringLiteral("easy-best"), compose(w, 150)) && ok;

    // The game maximised on a 1280 x 800 desktop: the window as the widget
    // paints it, the frame at the largest whole scale, centred.
    w.setState(S::STATE_TITLE);
    w.resize(MaximisedWidth, MaximisedHeight);
    for (int i = 0; i < 40; ++i)
        w.timerTick();
    ok = writePng(out, QStringLiteral("maximised.png"), w.grab().toImage()) && ok;

    QDir::setCurrent(QDir::rootPath()); // let the temporary folder go
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VEMKO_SOUND", "none"); // screenshots are silent
    QPEApplication app(argc, argv, QPEApplication::GuiClient);

    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 2 || (args.size() == 2 && args.at(1).startsWith(QLatin1Char('-')))) {
        std::fprintf(stderr, "usage: shots [output folder]\n");
        return 2;
    }
    const QString dir = QFileInfo(args.size() == 2 ? args.at(1)
                                                   : QStringLiteral(SHOTS_DEFAULT_DIR))
                            .absoluteFilePath();
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "shots: cannot make %s\n", qPrintable(dir));
        return 1;
    }
    return render(QDir::cleanPath(dir));
}
