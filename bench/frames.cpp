// Frame cost of every busy screen, against the floor: one solid fill of the
// 240 x 320 frame plus its copy to the target, the least any frame can cost.
// Each frame is composed and shown exactly as the widget's paint() does:
// a painter on the off-screen pixmap, the whole frame, then one copy.
//
//   frames [google-benchmark flags]
//   frames --frames=N   compose N frames of every screen without timing;
//                       under valgrind --tool=callgrind each screen's
//                       frames are dumped as a part of their own
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/benchmarkDefaults.h"
#include "display/fireworks.h"
#include "objects/fish.h"
#include "objects/net.h"
#include "platform/QPEApplication.h"
#include "score/HiScoreReg.h"
#include "score/stopwatch.h"
#include "tests/support/TestGameWidget.h"

namespace {

using S = CGameWidget;

constexpr int W = 240;
constexpr int H = 320;

// Where the scoop sits in the play screen; the fish are laid over and
// around it so that the wet paper really is under them.
constexpr int ScoopX = 100;
constexpr int ScoopY = 130;

// One game widget in a working directory of its own, so its ".vemko"
// folder lands in a temporary place; never shown, its timer stopped.
class Bench
{
public:
    Bench()
        : m_old(QDir::currentPath()), m_frame(W, H), m_target(W, H)
    {
        QDir::setCurrent(m_dir.path());
        m_w = new CTestGameWidget;
        m_w->resize(W, H);
        m_w->setState(S::STATE_TITLE);
        m_frame.fill(Qt::black);
        m_target.fill(Qt::black);
    }
    ~Bench()
    {
        delete m_w;
        QDir::setCurrent(m_old);
    }

    // What paint() does for one frame.
    void frame()
    {
        QPainter p(&m_frame);
        m_w->composeFrame(&p);
        p.end();
        QPainter screen(&m_target);
        screen.drawPixmap(0, 0, m_frame, 0, 0, -1, -1);
    }

    // The floor: the same two painters, one solid fill and the copy.
    void floorFrame()
    {
        QPainter p(&m_frame);
        p.fillRect(0, 0, W, H, QColor(160, 192, 255));
        p.end();
        QPainter screen(&m_target);
        screen.drawPixmap(0, 0, m_frame, 0, 0, -1, -1);
    }

    CTestGameWidget &w() { return *m_w; }

private:
    QTemporaryDir m_dir;
    QString m_old;
    QPixmap m_frame;
    QPixmap m_target;
    CTestGameWidget *m_w = nullptr;
};

// A screen: how to put the widget into it, and what to restore before each
// frame so that every sample measures that screen and not what it drifted
// into (a torn scoop, fish swum away, a burst that has faded).
struct Screen {
    const char *name;
    S::GAME_STATE state; // the screen it must still be on afterwards
    void (*enter)(CTestGameWidget &);
    void (*keep)(CTestGameWidget &); // cheap; runs inside the timed loop
    bool (*drifted)(CTestGameWidget &); // when true, enter again, untimed
};

void showAll(CTestGameWidget &w)
{
    w.setNewGame();
    for (int i = 0; i < S::FishCount; ++i)
        w.fish(i)->setVisible(true);
}

void enterTitle(CTestGameWidget &w)
{
    showAll(w);
    w.setState(S::STATE_TITLE);
}

void layFishOverScoop(CTestGameWidget &w)
{
    // A 5 x 3 block of fish centred on the scoop: the middle ones lie on the
    // paper, the outer ones across its rim and beside it.
    for (int i = 0; i < S::FishCount; ++i) {
        const int col = i % 5, row = i / 5;
        w.fish(i)->setRealPos(ScoopX - 40 + 22 * col, ScoopY - 20 + 22 * row);
    }
}

void keepPlaying(CTestGameWidget &w)
{
    w.setState(S::STATE_PLAYING);
    w.net()->setinwater(true);
    w.net()->setdamage(w.net()->getMaxDamage());
    layFishOverScoop(w);
}

void enterPlaying(CTestGameWidget &w)
{
    showAll(w);
    w.net()->init(ScoopX, ScoopY, 5000);
    w.initFishSpeed(true);
    keepPlaying(w);
}

void enterGameOver(CTestGameWidget &w)
{
    showAll(w);
    w.net()->init(ScoopX, ScoopY, 5000);
    w.net()->setdamage(0);
    w.net()->setinwater(false);
    w.setState(S::STATE_GAME_OVER);
}

void bloom(CFireWorks *fw)
{
    // Launch and let the rocket rise off-screen until it bursts.
    QImage scratch(W, H, QImage::Format_RGB32);
    QPainter p(&scratch);
    fw->goUp();
    while (fw->state() != CFireWorks::FIRE_FLOWER)
        fw->dispFire(&p);
}

void enterCleared(CTestGameWidget &w)
{
    w.stopWatch().setInstants(1000, 1000 + 3 * 3600 + 25 * 60 + 47);
    w.setState(S::STATE_CLEARED);
    for (int i = 0; i < S::FireWorksCount; ++i) {
        if (w.fireWorks(i)->state() != CFireWorks::FIRE_FLOWER)
            bloom(w.fireWorks(i));
    }
}

bool burstFaded(CTestGameWidget &w)
{
    for (int i = 0; i < S::FireWorksCount; ++i) {
        if (w.fireWorks(i)->state() != CFireWorks::FIRE_FLOWER)
            return true;
    }
    return w.state() != S::STATE_CLEARED;
}

void enterHardBest(CTestGameWidget &w)
{
    showAll(w);
    w.setState(S::STATE_HARD_BEST);
}

void enterNameEntry(CTestGameWidget &w)
{
    w.setState(S::STATE_NAME_ENTRY);
    // Three letters typed, so the slots show real lettering.
    w.hiScoreReg()->clearNameFiled();
    w.hiScoreReg()->OnTap(10 + 40 * 1, 100 + 30 * 0);
    w.hiScoreReg()->OnTap(10 + 40 * 2, 100 + 30 * 0);
    w.hiScoreReg()->OnTap(10 + 40 * 3, 100 + 30 * 1);
}

void nothing(CTestGameWidget &) {}
bool never(CTestGameWidget &) { return false; }

const Screen Screens[] = {
    {"title", S::STATE_TITLE, enterTitle, nothing, never},
    {"play_in_water", S::STATE_PLAYING, enterPlaying, keepPlaying, never},
    {"game_over", S::STATE_GAME_OVER, enterGameOver, nothing, never},
    {"clear_3_bursts", S::STATE_CLEARED, enterCleared, nothing, burstFaded},
    {"hard_best", S::STATE_HARD_BEST, enterHardBest, nothing, never},
    {"name_entry", S::STATE_NAME_ENTRY, enterNameEntry, nothing, never},
};

Bench *g_bench = nullptr;

void runFloor(benchmark::State &st)
{
    for (auto _ : st)
        g_bench->floorFrame();
}

void runScreen(benchmark::State &st, const Screen *s)
{
    CTestGameWidget &w = g_bench->w();
    s->enter(w);
    for (auto _ : st) {
        if (s->drifted(w)) {
            st.PauseTiming();
            s->enter(w);
            st.ResumeTiming();
        }
        s->keep(w);
        g_bench->frame();
    }
    if (w.state() != s->state)
        st.SkipWithError("the screen changed during the run");
}

// Prints the usual console table, then each median against the floor's.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            if (r.error_occurred)
                m_failed = true;
            if (r.run_type != Run::RT_Aggregate || r.aggregate_name != "median")
                continue;
            const double toUs = unitToMicros(r.time_unit);
            m_real[r.run_name.function_name] = r.GetAdjustedRealTime() * toUs;
            m_cpu[r.run_name.function_name] = r.GetAdjustedCPUTime() * toUs;
            m_order.push_back(r.run_name.function_name);
        }
    }

    // Returns false when a goal is missed or nothing was measured.
    bool summary() const
    {
        auto floorIt = m_real.find("floor");
        if (floorIt == m_real.end()) {
            std::printf("\nno floor measured (add --benchmark_repetitions=N)\n");
            return false;
        }
        const double floorReal = floorIt->second;
        const double floorCpu = m_cpu.at("floor");
        std::printf("\n%-16s %12s %8s %12s %8s\n", "screen", "median wall", "x floor",
                    "median cpu", "x floor");
        double worst = 0;
        std::string busiest;
        for (const std::string &name : m_order) {
            const double ratio = m_real.at(name) / floorReal;
            std::printf("%-16s %9.1f us %8.2f %9.1f us %8.2f\n", name.c_str(), m_real.at(name),
                        ratio, m_cpu.at(name), m_cpu.at(name) / floorCpu);
            if (name != "floor" && ratio > worst) {
                worst = ratio;
                busiest = name;
            }
        }
        const bool met = !busiest.empty() && worst <= 2.0 && !m_failed;
        std::printf("\nbusiest screen: %s at %.2f x floor (goal <= 2.00 on every screen): %s\n",
                    busiest.c_str(), worst, met ? "met" : "MISSED");
        return met;
    }

private:
    static double unitToMicros(benchmark::TimeUnit u)
    {
        switch (u) {
        case benchmark::kNanosecond: return 1e-3;
        case benchmark::kMicrosecond: return 1.0;
        case benchmark::kMillisecond: return 1e3;
        default: return 1e6;
        }
    }

    std::map<std::string, double> m_real;
    std::map<std::string, double> m_cpu;
    std::vector<std::string> m_order;
    bool m_failed = false;
};

// Untimed: N frames of every screen, for profilers. One warm-up frame of
// each first, so that one-off costs (the font database, glyph caches) stay
// out of the screen's part.
void composeOnly(long frames)
{
    CTestGameWidget &w = g_bench->w();
    g_bench->floorFrame();
    CALLGRIND_DUMP_STATS_AT("start-up");
    for (long i = 0; i < frames; ++i)
        g_bench->floorFrame();
    CALLGRIND_DUMP_STATS_AT("floor");
    for (const Screen &s : Screens) {
        s.enter(w);
        g_bench->frame();
        if (s.drifted(w))
            s.enter(w);
        CALLGRIND_ZERO_STATS;
        for (long i = 0; i < frames; ++i) {
            if (s.drifted(w))
                s.enter(w);
            s.keep(w);
            g_bench->frame();
        }
        CALLGRIND_DUMP_STATS_AT(s.name);
        std::printf("%-16s %ld frames%s\n", s.name, frames,
                    w.state() == s.state ? "" : " (left the screen!)");
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The clear screen's fireworks play their sounds: not here.
    qputenv("VEMKO_SOUND", "none");
    // The game's own application object: its default font is the one the
    // game's texts are drawn in.
    int qtArgc = 1;
    QPEApplication app(qtArgc, argv, QPEApplication::GuiClient);
    srand(1);
    Bench bench;
    g_bench = &bench;

    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--frames=", 9) == 0) {
            composeOnly(std::atol(argv[i] + 9));
            return 0;
        }
    }

    // Defaults that give a median: 15 repetitions of at least 0.2 s each.
    if (!initBenchmark(argc, argv, 15, "0.2"))
        return 2;

    benchmark::RegisterBenchmark("floor", runFloor)->Unit(benchmark::kMicrosecond);
    for (const Screen &s : Screens)
        benchmark::RegisterBenchmark(s.name, runScreen, &s)->Unit(benchmark::kMicrosecond);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.summary() ? 0 : 1;
}
