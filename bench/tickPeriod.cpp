// The game's tick period as the running game sees it: the real main window,
// shown on the current platform, with a stamp taken on every timeout of the
// game widget's own frame timer (a second receiver, after the frame).
//
//   tickPeriod [ticks]     default 600
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/vemkoMainWin.h"
#include "platform/QPEApplication.h"
#include "tests/support/TestGameWidget.h"

int main(int argc, char **argv)
{
    const int ticks = argc > 1 ? std::max(2, std::atoi(argv[1])) : 600;
    int qtArgc = 1;
    QPEApplication app(qtArgc, argv, QPEApplication::GuiClient);
    QTemporaryDir dir; // the game's score folder goes here
    QDir::setCurrent(dir.path());

    CVemkoMainWin win(nullptr, nullptr, Qt::WindowFlags());
    app.setMainWidget(&win);
    win.show(); // as main() shows it

    CGameWidget *game = win.findChild<CGameWidget *>();
    QTimer *timer = game ? CTestGameWidget::frameTimer(*game) : nullptr;
    if (!timer) {
        std::fprintf(stderr, "no game timer found\n");
        return 1;
    }

    std::vector<qint64> stamps;
    stamps.reserve(ticks + 1);
    QElapsedTimer clock;
    clock.start();
    QObject::connect(timer, &QTimer::timeout, &app, [&] {
        stamps.push_back(clock.nsecsElapsed());
        if (static_cast<int>(stamps.size()) == ticks + 1)
            app.quit();
    });
    app.exec();
    if (static_cast<int>(stamps.size()) < ticks + 1)
        return 1;

    double worst = 0;
    double worstSigned = 0;
    for (int i = 1; i <= ticks; ++i) {
        const double ms = (stamps[i] - stamps[i - 1]) / 1e6;
        if (std::fabs(ms - 100.0) > worst) {
            worst = std::fabs(ms - 100.0);
            worstSigned = ms - 100.0;
        }
    }
    const double mean = (stamps[ticks] - stamps[0]) / 1e6 / ticks;
    const char *type = timer->timerType() == Qt::PreciseTimer ? "precise"
        : timer->timerType() == Qt::CoarseTimer              ? "coarse"
                                                             : "very coarse";
    std::printf("tick_ticks=%d\ntick_timer_type=%s\ntick_mean_ms=%.3f\n"
                "tick_mean_error_pct=%.3f\ntick_worst_deviation_ms=%+.3f\n",
                ticks, type, mean, (mean - 100.0) / 100.0 * 100.0, worstSigned);
    return 0;
}
