// The platform's sound lookup, the compiled-in sound files, the game's own
// mixer, and which cue the game plays when: heard through a recording sink.
#include <QFile>
#include <QPainter>
#include <QtEndian>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "display/fireworks.h"
#include "game/Pond.h"
#include "objects/net.h"
#include "platform/Resource.h"
#include "platform/SoundMixer.h"
#include "platform/SoundPlayer.h"
#include "platform/SoundSink.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/TestGameWidget.h"
#include "tests/support/stylus.h"
#include "testsupport.h"

namespace {

struct Wav
{
    QString error; // empty when the file is well formed
    int format = 0, channels = 0, rate = 0, bits = 0;
    QVector<qint16> samples;
};

quint16 u16(const char *p) { return qFromLittleEndian<quint16>(p); }
quint32 u32(const char *p) { return qFromLittleEndian<quint32>(p); }

// Walks the RIFF chunks of a WAV file; only 16-bit PCM data is read out.
Wav parseWav(const QByteArray &bytes)
{
    Wav w;
    const char *d = bytes.constData();
    const qint64 size = bytes.size();
    if (size < 12 || bytes.left(4) != "RIFF" || bytes.mid(8, 4) != "WAVE")
        return w.error = QStringLiteral("not RIFF/WAVE"), w;
    if (u32(d + 4) != quint64(size - 8))
        return w.error = QStringLiteral("RIFF size %1 for a file of %2").arg(u32(d + 4)).arg(size), w;

    bool haveFmt = false, haveData = false;
    qint64 pos = 12;
    while (pos + 8 <= size) {
        const QByteArray id = bytes.mid(pos, 4);
        const quint32 len = u32(d + pos + 4);
        const qint64 body = pos + 8;
        if (body + len > size)
            return w.error = QStringLiteral("chunk %1 runs past the end").arg(QString(id)), w;
        if (id == "fmt ") {
            if (len < 16)
                return w.error = QStringLiteral("short fmt chunk"), w;
            w.format = u16(d + body);
            w.channels = u16(d + body + 2);
            w.rate = int(u32(d + body + 4));
            const quint32 byteRate = u32(d + body + 8);
            const int blockAlign = u16(d + body + 12);
            w.bits = u16(d + body + 14);
            if (blockAlign != w.channels * w.bits / 8
                || byteRate != quint32(w.rate) * quint32(blockAlign))
                return w.error = QStringLiteral("inconsistent fmt chunk"), w;
            haveFmt = true;
        } else if (id == "data") {
            if (!haveFmt || w.bits != 16 || len % 2)
                return w.error = QStringLiteral("data without 16-bit fmt"), w;
            for (quint32 i = 0; i < len; i += 2)
                w.samples.append(qint16(u16(d + body + i)));
            haveData = true;
        }
        pos = body + len + (len & 1);
    }
    if (!haveFmt || !haveData)
        w.error = QStringLiteral("fmt or data chunk missing");
    return w;
}

// A WAV file made here: 16-bit PCM with the given interleaved samples.
QByteArray makeWav(int rate, int channels, const std::vector<qint16> &samples, int bits = 16)
{
    QByteArray fmt(16, '\0');
    qToLittleEndian<quint16>(1, fmt.data());
    qToLittleEndian<quint16>(quint16(channels), fmt.data() + 2);
    qToLittleEndian<quint32>(quint32(rate), fmt.data() + 4);
    qToLittleEndian<quint32>(quint32(rate * channels * bits / 8), fmt.data() + 8);
    qToLittleEndian<quint16>(quint16(channels * bits / 8), fmt.data() + 12);
    qToLittleEndian<quint16>(quint16(bits), fmt.data() + 14);
    QByteArray data(int(samples.size() * 2), '\0');
    for (size_t i = 0; i < samples.size(); ++i)
        qToLittleEndian<qint16>(samples[i], data.data() + 2 * i);
    auto chunk = [](const char *id, const QByteArray &body) {
        QByteArray c(id, 4);
        QByteArray len(4, '\0');
        qToLittleEndian<quint32>(quint32(body.size()), len.data());
        return c + len + body;
    };
    const QByteArray body = QByteArray("WAVE") + chunk("fmt ", fmt) + chunk("data", data);
    return chunk("RIFF", body);
}

const char *const Cues[] = {"poo", "fire1", "fire2"};

QString cuePath(const char *word)
{
    return Resource::findSound(QStringLiteral("vemko2/") + QLatin1String(word));
}

std::vector<int16_t> cueSamples(const char *word)
{
    QFile f(cuePath(word));
    return f.open(QIODevice::ReadOnly) ? SoundMixer::decodeWav(f.readAll())
                                       : std::vector<int16_t>();
}

// Renders frames samples in the stream's 5 ms pieces, the clock advancing
// with the samples from startNs.
std::vector<int16_t> renderFor(SoundMixer &m, int frames, int64_t startNs = 0)
{
    std::vector<int16_t> out(size_t(frames), 0);
    const int piece = SoundMixer::Rate / 200;
    for (int at = 0; at < frames; at += piece) {
        const int n = qMin(piece, frames - at);
        m.render(out.data() + at, n, startNs + int64_t(at) * 1000000000 / SoundMixer::Rate);
    }
    return out;
}

int peakOf(const std::vector<int16_t> &s, size_t from = 0, size_t to = size_t(-1))
{
    int peak = 0;
    for (size_t i = from; i < qMin(to, s.size()); ++i)
        peak = qMax(peak, std::abs(int(s[i])));
    return peak;
}

// Keeps every path the game plays, in order.

using S = CGameWidget;
using stylus::drag;
using stylus::press;
using stylus::release;

// The scoop at (100, 100) catches over 100..137 x 100..138; a goldfish
// heading right has its one rectangle (17, 6, 11, 8) from its corner.
constexpr double InsideX = 90, InsideY = 100;
constexpr double RimX = 115, RimY = 100;
constexpr double AwayX = 200, AwayY = 250;

// An easy round with every fish far from the scoop at (100, 100).
struct Round
{
    Round()
    {
        w.resize(240, 320);
        w.setState(S::STATE_TITLE);
        press(w, 100, 249);
        release(w, 100, 249);
        for (int i = 0; i < 15; ++i)
            w.putGoldfish(i, AwayX, AwayY);
        drag(w, 100 + ScoopGrip, 100 + ScoopGrip);
    }
    void tap()
    {
        press(w, 5, 5);
        release(w, 5, 5);
    }

    ScopedWorkDir wd;
    CTestGameWidget w;
};

} // namespace

class TestSound : public QObject
{
    Q_OBJECT

private slots:
    void cueNamesResolve_data()
    {
        QTest::addColumn<QString>("word");
        for (const char *cue : Cues)
            QTest::newRow(cue) << QString::fromLatin1(cue);
    }

    void cueNamesResolve()
    {
        QFETCH(QString, word);
        const QString path = Resource::findSound(QStringLiteral("vemko2/") + word);
        QCOMPARE(path, QStringLiteral(":/sounds/") + word + QStringLiteral(".wav"));
        QVERIFY(QFile::exists(path));
    }

    void otherNamesFindNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("unknown cue") << "vemko2/boom";
        QTest::newRow("parent folder") << "vemko2/../images/A";
        QTest::newRow("into another folder") << "vemko2/../sounds/poo";
        QTest::newRow("file name") << "vemko2/poo.wav";
        QTest::newRow("trailing slash") << "vemko2/poo/";
        QTest::newRow("no application") << "poo";
        QTest::newRow("other application") << "other/poo";
        QTest::newRow("resource path") << ":/sounds/poo.wav";
        QTest::newRow("empty") << "";
    }

    void otherNamesFindNothing()
    {
        QFETCH(QString, name);
        QCOMPARE(Resource::findSound(name), QString());
    }

    void filesDecode_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<double>("minSeconds");
        QTest::addColumn<double>("maxSeconds");
        QTest::newRow("poo") << "poo" << 0.2 << 0.4;
        QTest::newRow("fire1") << "fire1" << 0.7 << 1.1;
        QTest::newRow("fire2") << "fire2" << 1.1 << 1.6;
    }

    void filesDecode()
    {
        QFETCH(QString, word);
        QFETCH(double, minSeconds);
        QFETCH(double, maxSeconds);
        QFile f(Resource::findSound(QStringLiteral("vemko2/") + word));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const Wav w = parseWav(bytes);
        QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
        QCOMPARE(w.format, 1); // PCM
        QCOMPARE(w.channels, 1);
        QCOMPARE(w.bits, 16);
        QCOMPARE(w.rate, SoundMixer::Rate); // the mixer's rate: no conversion

        const double seconds = double(w.samples.size()) / w.rate;
        QVERIFY2(seconds >= minSeconds && seconds <= maxSeconds, qPrintable(QString::number(seconds)));

        // Loud enough to hear, with headroom, and silent at both ends so
        // that starting and stopping does not click.
        int peak = 0;
        for (qint16 s : w.samples)
            peak = qMax(peak, std::abs(int(s)));
        QVERIFY2(peak >= 32768 / 2 && peak <= 32768 * 9 / 10, qPrintable(QString::number(peak)));
        QVERIFY(std::abs(int(w.samples.first())) < 328);
        QVERIFY(std::abs(int(w.samples.last())) < 328);

        // The mixer reads the same samples.
        const std::vector<int16_t> mixed = SoundMixer::decodeWav(bytes);
        QCOMPARE(mixed.size(), size_t(w.samples.size()));
        QVERIFY(std::equal(mixed.begin(), mixed.end(), w.samples.begin()));
    }

    void decodeOtherForms()
    {
        // Stereo is averaged to mono; another rate is converted, keeping
        // the length in time and a constant level.
        const std::vector<int16_t> stereo =
            SoundMixer::decodeWav(makeWav(SoundMixer::Rate, 2, {100, 300, -200, -400, 7, 9}));
        QCOMPARE(stereo, (std::vector<int16_t>{200, -300, 8}));

        const std::vector<int16_t> flat(44100 / 10, 1000);
        const std::vector<int16_t> halved = SoundMixer::decodeWav(makeWav(44100, 1, flat));
        QCOMPARE(int(halved.size()), SoundMixer::Rate / 10);
        QCOMPARE(peakOf(halved), 1000);
        QCOMPARE(int(halved[halved.size() / 2]), 1000);

        // Anything else is no sound at all.
        const QByteArray good = makeWav(SoundMixer::Rate, 1, {1, 2, 3});
        QByteArray badLength = good;
        qToLittleEndian<quint32>(1000, badLength.data() + 40); // data runs past the end
        QByteArray float32 = good;
        qToLittleEndian<quint16>(3, float32.data() + 20);
        const QByteArray bad[] = {
            QByteArray(), QByteArray("RIFF\0\0\0\0WAVX", 12), good.left(30), badLength, float32,
            makeWav(SoundMixer::Rate, 1, {1, 2, 3}, 8), makeWav(SoundMixer::Rate, 3, {1, 2, 3}),
        };
        for (const QByteArray &b : bad)
            QVERIFY(SoundMixer::decodeWav(b).empty());
    }

    void loneCuesComeOutWhole_data()
    {
        QTest::addColumn<QString>("word");
        for (const char *cue : Cues)
            QTest::newRow(cue) << QString::fromLatin1(cue);
    }

    void loneCuesComeOutWhole()
    {
        QFETCH(QString, word);
        const std::vector<int16_t> cue = cueSamples(qPrintable(word));
        QVERIFY(!cue.empty());
        SoundMixer m;
        m.render(std::vector<int16_t>(64).data(), 64, 0); // a stream already running
        QVERIFY(m.post(cuePath(qPrintable(word)), 0));
        const std::vector<int16_t> out = renderFor(m, int(cue.size()) + 2000);
        QVERIFY(std::equal(cue.begin(), cue.end(), out.begin()));
        QCOMPARE(peakOf(out, cue.size()), 0); // then silence
        QCOMPARE(m.activeVoices(), 0);
    }

    void everyLiftIsHeardWhole()
    {
        // 200 lifts, one every 350 ms: each comes out sample for sample.
        const std::vector<int16_t> cue = cueSamples("poo");
        const int gap = SoundMixer::Rate * 35 / 100;
        QVERIFY(int(cue.size()) < gap);
        SoundMixer m;
        int whole = 0;
        for (int lift = 0; lift < 200; ++lift) {
            const int64_t t = int64_t(lift) * 350000000;
            m.post(cuePath("poo"), t);
            const std::vector<int16_t> piece = renderFor(m, gap, t);
            whole += std::equal(cue.begin(), cue.end(), piece.begin())
                     && peakOf(piece, cue.size()) == 0;
        }
        QCOMPARE(whole, 200);
    }

    void overlapsAddUpBelowTheCeiling()
    {
        // A lift while the last one still sounds: the two add exactly.
        const std::vector<int16_t> cue = cueSamples("poo");
        const int offset = SoundMixer::Rate / 10;
        std::vector<int> expected(cue.size() + size_t(offset), 0);
        for (size_t i = 0; i < cue.size(); ++i) {
            expected[i] += cue[i];
            expected[i + size_t(offset)] += cue[i];
        }
        int expectedPeak = 0;
        for (int v : expected)
            expectedPeak = qMax(expectedPeak, std::abs(v));
        QVERIFY(expectedPeak < SoundMixer::Ceiling * 32768); // the fixture stays below

        SoundMixer m;
        m.post(cuePath("poo"), 0);
        std::vector<int16_t> out = renderFor(m, offset);
        m.post(cuePath("poo"), 0);
        const std::vector<int16_t> rest = renderFor(m, int(cue.size()));
        out.insert(out.end(), rest.begin(), rest.end());
        for (size_t i = 0; i < expected.size(); ++i)
            QCOMPARE(int(out[i]), expected[i]);
    }

    void pileUpsNeverClip()
    {
        // Three launches and three bursts together, with a lift, then the
        // same staggered: the mix stays under the ceiling and stays loud.
        for (int stagger : {0, 441}) {
            SoundMixer m;
            for (int i = 0; i < 3; ++i) {
                m.post(cuePath("fire2"), 0);
                m.post(cuePath("fire1"), 0);
                renderFor(m, stagger);
            }
            m.post(cuePath("poo"), 0);
            const std::vector<int16_t> out = renderFor(m, SoundMixer::Rate * 2);
            const int peak = peakOf(out);
            QVERIFY2(peak <= int(SoundMixer::Ceiling * 32768) + 1, qPrintable(QString::number(peak)));
            QVERIFY2(peak > int(SoundMixer::Ceiling * 32768 * 0.9), qPrintable(QString::number(peak)));
            QCOMPARE(m.activeVoices(), 0);
        }
    }

    void rewoundMixComesOutAgainExactly_data()
    {
        QTest::addColumn<int>("back");
        // The output writes a rewrite in one render, many times the mixer's
        // own pieces; the rest of the rows take small steps.
        QTest::addColumn<bool>("oneRender");
        QTest::newRow("nothing") << 0 << false;
        QTest::newRow("one sample") << 1 << false;
        QTest::newRow("a buffer") << SoundMixer::Rate / 10 << false;
        QTest::newRow("the longest") << SoundMixer::LongestRewind << false;
        QTest::newRow("past the longest") << SoundMixer::LongestRewind + 500 << false;
        QTest::newRow("a buffer, in one render") << SoundMixer::Rate / 10 << true;
        QTest::newRow("the longest, in one render") << SoundMixer::LongestRewind << true;
    }

    void rewoundMixComesOutAgainExactly()
    {
        // A loud pile-up, the limiter at work, taken back and rendered
        // again: the same samples as the first time, and what follows as
        // if there had been no rewind. Never further back than the longest.
        QFETCH(int, back);
        QFETCH(bool, oneRender);
        // The longest rewind's worth of silence, then a quarter of a
        // second in the loud part.
        auto loudMix = [](SoundMixer &m) {
            std::vector<int16_t> out = renderFor(m, SoundMixer::LongestRewind);
            m.post(cuePath("fire2"), 0);
            m.post(cuePath("fire1"), 0);
            m.post(cuePath("fire2"), 0);
            const std::vector<int16_t> loud = renderFor(m, SoundMixer::Rate / 4);
            out.insert(out.end(), loud.begin(), loud.end());
            return out;
        };
        SoundMixer straight, rewound;
        std::vector<int16_t> expected = loudMix(straight);
        const std::vector<int16_t> after = renderFor(straight, SoundMixer::Rate / 2);
        expected.insert(expected.end(), after.begin(), after.end());
        QVERIFY(peakOf(expected) > int(SoundMixer::Ceiling * 32768 * 0.9)); // limited

        std::vector<int16_t> out = loudMix(rewound);
        const int took = rewound.rewind(back);
        QCOMPARE(took, qMin(back, int(SoundMixer::LongestRewind)));
        out.resize(out.size() - size_t(took));
        std::vector<int16_t> again;
        if (oneRender) {
            again.resize(size_t(took + SoundMixer::Rate / 2));
            rewound.render(again.data(), int(again.size()), 0);
        } else {
            again = renderFor(rewound, took + SoundMixer::Rate / 2);
        }
        out.insert(out.end(), again.begin(), again.end());
        QCOMPARE(out.size(), expected.size());
        QVERIFY(out == expected);
    }

    void cueAfterARewindStartsThere()
    {
        // The stream rewrites what is queued: a cue asked for meanwhile
        // starts at the first rewritten sample, whole, under one that
        // was already sounding (which goes on unchanged); a render that
        // holds new cues back leaves it waiting.
        const std::vector<int16_t> cue = cueSamples("poo");
        const int queued = SoundMixer::Rate / 10, start = SoundMixer::Rate / 10;
        SoundMixer m;
        m.post(cuePath("poo"), 0);
        std::vector<int16_t> out = renderFor(m, start + queued);
        m.post(cuePath("poo"), 0);
        std::vector<int16_t> held(64);
        m.render(held.data(), 64, 0, false);
        QCOMPARE(m.rewind(queued + 64), queued + 64);
        out.resize(size_t(start));
        const std::vector<int16_t> rest = renderFor(m, int(cue.size()) * 2);
        out.insert(out.end(), rest.begin(), rest.end());
        for (size_t i = 0; i < cue.size() + size_t(start); ++i) {
            const int first = i < cue.size() ? cue[i] : 0;
            const int second = i >= size_t(start) ? cue[i - size_t(start)] : 0;
            QCOMPARE(int(out[i]), first + second);
        }
        QCOMPARE(m.activeVoices(), 0);
    }

    void lateRequestsAreDropped()
    {
        // A request the stream comes to too late (a stalled server) is not
        // played late; one in time is. Missing and empty files play nothing.
        const int64_t now = int64_t(10) * 1000000000;
        SoundMixer m;
        m.post(cuePath("poo"), now - SoundMixer::StaleNs - 1000000);
        m.post(QStringLiteral(":/sounds/missing.wav"), now);
        m.post(QString(), now);
        QCOMPARE(peakOf(renderFor(m, SoundMixer::Rate / 2, now)), 0);
        m.post(cuePath("poo"), now - SoundMixer::StaleNs / 2);
        QVERIFY(peakOf(renderFor(m, SoundMixer::Rate / 2, now)) > 10000);
    }

    void requestsCrossThreadsOnce()
    {
        // One thread posts while another renders, as the game and the sound
        // thread do: every request starts exactly one voice. The cue is one
        // sample of 100, so the output's sum counts the voices.
        QTemporaryDir dir;
        const QString click = dir.filePath(QStringLiteral("click.wav"));
        QFile f(click);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(makeWav(SoundMixer::Rate, 1, {100}));
        f.close();

        SoundMixer m;
        m.preload(click);
        constexpr int Bursts = 2000, PerBurst = 16;
        std::atomic<bool> done{false};
        qint64 sum = 0;
        std::thread audio([&] {
            std::vector<int16_t> out(32);
            while (!done || m.hasRequests()) {
                m.render(out.data(), int(out.size()), SoundMixer::nowNs());
                for (int16_t v : out)
                    sum += v;
            }
        });
        int posted = 0;
        for (int b = 0; b < Bursts; ++b) {
            for (int i = 0; i < PerBurst; ++i)
                posted += m.post(click, SoundMixer::nowNs());
            while (m.hasRequests())
                std::this_thread::yield();
        }
        done = true;
        audio.join();
        QCOMPARE(posted, Bursts * PerBurst);
        QCOMPARE(sum, qint64(100) * posted);
    }

    void testsAreSilent()
    {
        // The tests run with sound off: playing then loads no sound
        // library and starts no thread.
        QCOMPARE(qgetenv("VEMKO_SOUND"), QByteArray("none"));
        auto tasks = [] { return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); };
        const int before = tasks();
        SoundPlayer::prepare();
        for (int i = 0; i < 10; ++i)
            for (const char *cue : Cues)
                SoundPlayer::play(cuePath(cue));
        QTest::qWait(100);
        QCOMPARE(tasks(), before);
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QVERIFY(!maps.readAll().contains("libpulse"));
    }

    void sinkHearsWhatIsPlayed()
    {
        {
            RecordingSink rec;
            SoundPlayer::play(cuePath("fire1"));
            SoundPlayer::play(QString()); // nothing to play: not passed on
            SoundPlayer::play(cuePath("poo"));
            QCOMPARE(rec.played, QStringList({cuePath("fire1"), cuePath("poo")}));
        }
        RecordingSink later;
        SoundPlayer::play(cuePath("fire2"));
        QCOMPARE(later.played, QStringList({cuePath("fire2")}));
    }

    void mutedPlaysNothing()
    {
        RecordingSink rec;
        SoundPlayer::setMuted(true);
        SoundPlayer::play(cuePath("poo"));
        const bool wasMuted = SoundPlayer::isMuted();
        SoundPlayer::setMuted(false);
        SoundPlayer::play(cuePath("fire1"));
        QVERIFY(wasMuted);
        QVERIFY(!SoundPlayer::isMuted());
        QCOMPARE(rec.played, QStringList({cuePath("fire1")}));
    }

    void liftsSoundAndDipsDoNot_data()
    {
        // Where the fish lie when the scoop is lifted, and what follows.
        QTest::addColumn<int>("inside");
        QTest::addColumn<int>("rim");
        QTest::addColumn<int>("stateAfter");
        QTest::newRow("nothing caught") << 0 << 0 << int(S::STATE_PLAYING);
        QTest::newRow("two caught") << 2 << 0 << int(S::STATE_PLAYING);
        QTest::newRow("across the rim") << 0 << 1 << int(S::STATE_PLAYING);
        QTest::newRow("tearing on the rim") << 0 << 6 << int(S::STATE_GAME_OVER);
        QTest::newRow("the last fish") << 15 << 0 << int(S::STATE_CLEARED);
    }

    void liftsSoundAndDipsDoNot()
    {
        QFETCH(int, inside);
        QFETCH(int, rim);
        QFETCH(int, stateAfter);
        Round r;
        RecordingSink rec;
        // Plain dips and lifts first: a cue on every lift, none on a dip.
        for (int i = 0; i < 6; ++i) {
            r.tap();
            QCOMPARE(rec.take(), r.w.net()->isInWater() ? QStringList()
                                                        : QStringList({cuePath("poo")}));
        }
        r.tap(); // in the water
        QVERIFY(r.w.net()->isInWater());
        for (int i = 0; i < inside + rim; ++i)
            r.w.putGoldfish(i, i < inside ? InsideX : RimX, i < inside ? InsideY : RimY);
        r.tap();
        QCOMPARE(rec.take(), QStringList({cuePath("poo")}));
        QCOMPARE(int(r.w.state()), stateAfter);
        if (stateAfter != S::STATE_PLAYING) {
            r.tap(); // leaves the result screen: no cue
            QCOMPARE(rec.take(), QStringList());
        }
    }

    void dipOntoAFishIsSilent()
    {
        Round r;
        RecordingSink rec;
        r.w.putGoldfish(0, InsideX, InsideY);
        r.tap();
        QCOMPARE(r.w.state(), S::STATE_GAME_OVER);
        for (int i = 0; i < 3; ++i) {
            r.w.advanceFrame();
            r.tap();
        }
        QCOMPARE(rec.played, QStringList());
    }

    void fireworksSoundAtLaunchAndBurst()
    {
        // The clear screen for 600 frames: after each, the cues are one
        // launch sound per firework that rose and one burst sound per
        // firework that burst, in the fireworks' order.
        Round r;
        r.tap();
        for (int i = 0; i < 15; ++i)
            r.w.putGoldfish(i, InsideX, InsideY);
        r.tap();
        QCOMPARE(r.w.state(), S::STATE_CLEARED);
        RecordingSink rec;
        std::srand(7);
        int launches = 0, bursts = 0;
        for (int n = 0; n < 600; ++n) {
            int before[S::FireWorksCount];
            for (int i = 0; i < S::FireWorksCount; ++i)
                before[i] = r.w.fireWorks(i)->state();
            r.w.advanceFrame();
            QStringList expected;
            for (int i = 0; i < S::FireWorksCount; ++i) {
                const int after = r.w.fireWorks(i)->state();
                if (before[i] == CFireWorks::FIRE_IDLE && after == CFireWorks::FIRE_RISING) {
                    expected << cuePath("fire1");
                    ++launches;
                } else if (before[i] == CFireWorks::FIRE_RISING && after == CFireWorks::FIRE_FLOWER) {
                    expected << cuePath("fire2");
                    ++bursts;
                }
            }
            QCOMPARE(rec.take(), expected);
        }
        QVERIFY2(launches >= 15 && bursts >= 15, qPrintable(QStringLiteral("%1 %2").arg(launches).arg(bursts)));
    }

    void otherScreensAreSilent_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("boot") << int(S::STATE_BOOT_LOGO);
        QTest::newRow("title") << int(S::STATE_TITLE);
        QTest::newRow("start held") << int(S::STATE_START_PRESSED);
        QTest::newRow("play without a tap") << int(S::STATE_PLAYING);
        QTest::newRow("game over") << int(S::STATE_GAME_OVER);
        QTest::newRow("name entry") << int(S::STATE_NAME_ENTRY);
        QTest::newRow("hard best times") << int(S::STATE_HARD_BEST);
        QTest::newRow("easy best times") << int(S::STATE_EASY_BEST);
    }

    void otherScreensAreSilent()
    {
        // Frames, drags and ticks on each screen, and a touch (only pressed
        // where its release would begin play or lift the scoop): no cue.
        QFETCH(int, state);
        Round r;
        r.tap(); // the scoop in the water, for the play row
        RecordingSink rec;
        r.w.setState(S::GAME_STATE(state));
        for (int n = 0; n < 40; ++n) {
            r.w.advanceFrame();
            r.w.timerTick();
            drag(r.w, 30 + 4 * n, 60 + 5 * n);
            if (r.w.state() != S::GAME_STATE(state))
                break; // the attract cycle moved on
        }
        press(r.w, 60, 120);
        if (r.w.state() != S::STATE_START_PRESSED && r.w.state() != S::STATE_PLAYING)
            release(r.w, 60, 120);
        QCOMPARE(rec.played, QStringList());
    }
};

VEMKO_TEST_MAIN(TestSound)
#include "tst_sound.moc"
