// The frame's way into the window at 1x to 6x: Qt's drawImage with a
// scaled target (nearest pixel, no smooth transform) against the game's own
// way, CFrameView::draw (its whole-number replication from 2x on, Qt's
// plain copy at 1x), each with the border round the frame, into an image of the window's size as the backing store gives it,
// in both formats a backing store has here (RGB32 on the offscreen
// platform, ARGB32_Premultiplied on xcb and Wayland).
//
//   frameScale [google-benchmark flags]
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>

#include <cstdio>
#include <map>
#include <string>

#include "bench/benchmarkDefaults.h"
#include "game/FrameView.h"

namespace {

constexpr int W = 240;
constexpr int H = 320;
// The window: the frame at n x and a border of 40 device pixels each side.
constexpr int Margin = 40;

QImage makeFrame()
{
    // Noise, so that no run of equal pixels helps either way.
    QImage f(W, H, QImage::Format_RGB32);
    quint32 x = 12345;
    for (int y = 0; y < H; ++y) {
        auto *row = reinterpret_cast<quint32 *>(f.scanLine(y));
        for (int i = 0; i < W; ++i) {
            x = x * 1664525u + 1013904223u;
            row[i] = 0xFF000000u | (x >> 8);
        }
    }
    return f;
}

void byQt(benchmark::State &st, QImage::Format format)
{
    const int n = int(st.range(0));
    const QImage frame = makeFrame();
    QImage window(W * n + 2 * Margin, H * n + 2 * Margin, format);
    const CFrameView view(frame.size(), window.size(), 1.0);
    const QRect t = view.target();
    for (auto _ : st) {
        QPainter p(&window);
        p.fillRect(0, 0, window.width(), t.top(), CFrameView::Border);
        p.fillRect(0, t.bottom() + 1, window.width(), window.height() - t.bottom() - 1,
                   CFrameView::Border);
        p.fillRect(0, t.top(), t.left(), t.height(), CFrameView::Border);
        p.fillRect(t.right() + 1, t.top(), window.width() - t.right() - 1, t.height(),
                   CFrameView::Border);
        p.drawImage(t, frame);
        benchmark::DoNotOptimize(window.constBits());
    }
}

void byLoop(benchmark::State &st, QImage::Format format)
{
    const int n = int(st.range(0));
    const QImage frame = makeFrame();
    QImage window(W * n + 2 * Margin, H * n + 2 * Margin, format);
    const CFrameView view(frame.size(), window.size(), 1.0);
    for (auto _ : st) {
        QPainter p(&window);
        view.draw(&p, frame);
        benchmark::DoNotOptimize(window.constBits());
    }
}

// The two ways must show the same pixels.
bool samePixels()
{
    const QImage frame = makeFrame();
    bool same = true;
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        for (int n = 1; n <= 6; ++n) {
            QImage a(W * n + 2 * Margin + 1, H * n + 2 * Margin + 3, format);
            QImage b = a.copy();
            const CFrameView view(frame.size(), a.size(), 1.0);
            {
                QPainter p(&a);
                view.draw(&p, frame);
            }
            {
                QPainter p(&b);
                p.fillRect(b.rect(), CFrameView::Border);
                p.drawImage(view.target(), frame);
            }
            if (a != b) {
                std::printf("%dx, format %d: the two ways differ\n", n, int(format));
                same = false;
            }
        }
    }
    return same;
}

class Reporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                m_us[r.benchmark_name()] = r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMicrosecond ? 1 : 1e-3);
    }
    void summary() const
    {
        std::printf("\n%-6s %-14s %12s %12s %8s\n", "scale", "window format", "drawImage",
                    "CFrameView", "ratio");
        for (const char *fmt : {"RGB32", "ARGB32PM"}) {
            for (int n = 1; n <= 6; ++n) {
                const std::string qt = std::string("drawImage/") + fmt + "/" + std::to_string(n) + "_median";
                const std::string loop = std::string("loop/") + fmt + "/" + std::to_string(n) + "_median";
                if (!m_us.count(qt) || !m_us.count(loop))
                    continue;
                std::printf("%-6d %-14s %9.1f us %9.1f us %8.2f\n", n, fmt, m_us.at(qt),
                            m_us.at(loop), m_us.at(loop) / m_us.at(qt));
            }
        }
    }

private:
    std::map<std::string, double> m_us;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    if (!samePixels())
        return 1;

    if (!initBenchmark(argc, argv, 9, "0.1"))
        return 2;
    for (auto [name, format] : {std::pair{"RGB32", QImage::Format_RGB32},
                                std::pair{"ARGB32PM", QImage::Format_ARGB32_Premultiplied}}) {
        benchmark::RegisterBenchmark((std::string("drawImage/") + name).c_str(), byQt, format)
            ->DenseRange(1, 6)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("loop/") + name).c_str(), byLoop, format)
            ->DenseRange(1, 6)->Unit(benchmark::kMicrosecond);
    }
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.summary();
    return 0;
}
