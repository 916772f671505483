/*
 * Places every cue on one running frame counter, so that any recent stretch of the mix can be
 * rendered again. post() hands requests through a ring to render(), which turns them into voices
 * stamped with their start frame and sums those that overlap the frames asked for. A limiter
 * follows, and its envelope is stored per frame for rewind() to pick up. Voices point into the
 * cache of decoded cues, from which nothing is removed while the mixer lives.
 */
#include "platform/SoundMixer.h"

#include <QFile>
#include <QResource>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <cmath>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace {

// WAV fields are little-endian and may lie at odd addresses; these reads depend on neither
// alignment nor the host's byte order.
quint16 u16(const char *p) { return qFromLittleEndian<quint16>(p); }
quint32 u32(const char *p) { return qFromLittleEndian<quint32>(p); }

// std::lrint without the library call: to the nearest, ties to even.
inline int roundToInt(float v)
{
#if defined(__SSE__)
    return _mm_cvtss_si32(_mm_set_ss(v));
#else
    return int(std::lrint(v));
#endif
}

} // namespace

SoundMixer::SoundMixer()
    // The limiter lets go with a time constant of 50 ms.
    : m_envelopes(size_t(LongestRewind), 0.0f), m_release(std::exp(-1.0f / (0.050f * Rate)))
{
}

// A steady clock does not jump when the wall clock is set, so the ages of requests stay
// meaningful.
int64_t SoundMixer::nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool SoundMixer::post(const QString &path, int64_t nowNs)
{
    std::lock_guard<std::mutex> lock(m_postLock);
    const unsigned head = m_head.load(std::memory_order_relaxed);
    // The counters run freely and wrap; their unsigned difference is still the number waiting. The
    // acquire pairs with the release in takeRequests(), so a slot is reused only after its old
    // path has been moved out.
    if (head - m_tail.load(std::memory_order_acquire) >= RingSize)
        return false;
    Request &r = m_ring[head % RingSize];
    r.path = path;
    r.timeNs = nowNs;
    // Publishes the slot: it must be filled before the new head becomes visible to the audio
    // thread.
    m_head.store(head + 1, std::memory_order_release);
    return true;
}

void SoundMixer::takeRequests(int64_t nowNs)
{
    const unsigned head = m_head.load(std::memory_order_acquire);
    unsigned tail = m_tail.load(std::memory_order_relaxed);
    for (; tail != head; ++tail) {
        Request &r = m_ring[tail % RingSize];
        const QString path = std::move(r.path);
        r.path = QString(); // the copy's memory is freed here, not by a producer
        const int64_t age = nowNs - r.timeNs;
        // From here a producer may overwrite the slot, so r must not be touched below this line.
        m_tail.store(tail + 1, std::memory_order_release);
        // Voices started earlier in this loop count too: with 30 sounding and 5 fresh requests for
        // good files, two start and three are dropped.
        if (age > StaleNs || activeVoices() >= MaxVoices)
            continue;
        if (const Cue *cue = cueFor(path))
            m_voices.push_back({cue, m_frame});
    }
}

int SoundMixer::activeVoices() const
{
    // m_voices also holds finished voices, kept for a rewind, so its size would be too high a
    // count.
    return int(std::count_if(m_voices.begin(), m_voices.end(),
                             [this](const Voice &v) { return v.end() > m_frame; }));
}

int SoundMixer::rewind(int frames)
{
    // Bounded by the history and by the start of the stream: asked for 50000 frames, it gives
    // 30000 at frame 30000 and 44100 at frame 60000.
    const int n = int(std::clamp<int64_t>(frames, 0, std::min<int64_t>(LongestRewind, m_frame)));
    m_frame -= n;
    m_envelope = m_frame > 0 ? m_envelopes[size_t((m_frame - 1) % LongestRewind)] : 0.0f;
    // Cues taken since then start again where they started.
    return n;
}

void SoundMixer::silence()
{
    // This also removes the finished voices, so a later rewind cannot bring any of them back. The
    // frame counter and the decoded cues stay.
    m_voices.clear();
    m_envelope = 0.0f;
}

void SoundMixer::preload(const QString &path)
{
    cueFor(path);
}

const SoundMixer::Cue *SoundMixer::cueFor(const QString &path)
{
    for (const auto &c : m_cues)
        if (c->path == path)
            return c->samples.empty() ? nullptr : c.get();
    auto cue = std::make_unique<Cue>();
    cue->path = path;
    // A resource stored uncompressed is read where it lies, without a copy.
    const QResource resource(path);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression
        && resource.data()) {
        // The byte array only borrows the resource's memory, which is enough because decodeWav()
        // returns samples of its own.
        cue->samples = decodeWav(QByteArray::fromRawData(
            reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size())));
    } else {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            cue->samples = decodeWav(f.readAll());
    }
    m_cues.push_back(std::move(cue)); // a bad file is remembered too: read once
    // Each cue has its own heap block, so this pointer stays good when m_cues grows.
    const Cue *c = m_cues.back().get();
    return c->samples.empty() ? nullptr : c;
}

bool SoundMixer::render(int16_t *out, int frames, int64_t nowNs, bool takeNew)
{
    // Must come before m_frame moves on, since new voices start at m_frame.
    if (takeNew)
        takeRequests(nowNs);
    const int64_t from = m_frame, to = m_frame + frames;
    m_frame = to;
    m_voices.erase(std::remove_if(m_voices.begin(), m_voices.end(),
                                  [to](const Voice &v) { return v.end() + LongestRewind < to; }),
                   m_voices.end());
    const bool sounding = std::any_of(m_voices.begin(), m_voices.end(), [&](const Voice &v) {
        return v.start < to && v.end() > from;
    });
    if (!sounding) {
        // Nothing sounds: nothing to limit either.
        std::fill(out, out + frames, int16_t(0));
        m_envelope = 0.0f;
        // Slots are reused every LongestRewind frames; without zeros a rewind into this silence
        // would pick up an older envelope.
        forEachEnvelope(from, frames, [](float &e, int) { e = 0.0f; });
        return false;
    }

    // Mixed in pieces: a long rewrite needs no sum buffer as long as itself.
    for (int done = 0; done < frames;) {
        const int n = std::min(frames - done, MixPiece);
        mixPiece(out + done, from + done, n);
        done += n;
    }
    return true;
}

void SoundMixer::mixPiece(int16_t *out, int64_t from, int frames)
{
    const int64_t to = from + frames;
    m_mix.assign(size_t(frames), 0.0f);
    for (const Voice &v : m_voices) {
        const std::vector<int16_t> &s = v.cue->samples;
        const int64_t a = std::max(from, v.start), b = std::min(to, v.end());
        // Only the overlap is added: for a piece from 1000 to 3048, a 500-sample voice starting at
        // 2000 fills m_mix from 1000 to 1499.
        for (int64_t f = a; f < b; ++f)
            m_mix[size_t(f - from)] += s[size_t(f - v.start)];
    }

    // Peak limiter: the envelope jumps up with the signal and decays
    // slowly; the gain keeps every sample under the ceiling. Below the
    // ceiling the gain is exactly one and the samples pass unchanged.
    const float ceiling = Ceiling * 32768.0f;
    float envelope = m_envelope;
    forEachEnvelope(from, frames, [&](float &e, int i) {
        const float x = m_mix[size_t(i)];
        // The envelope is never below the current sample's size, which is what holds the result to
        // the ceiling. After a peak of 40000 the gain is about 0.73, so a following 20000 comes
        // out near 14600.
        envelope = std::max(std::fabs(x), envelope * m_release);
        e = envelope;
        const float y = envelope > ceiling ? x * (ceiling / envelope) : x;
        out[i] = int16_t(roundToInt(std::clamp(y, -32768.0f, 32767.0f)));
    });
    m_envelope = envelope;
}

template <typename F> void SoundMixer::forEachEnvelope(int64_t from, int frames, F &&f)
{
    // The history is a ring: walked in runs, not a division per frame.
    int at = int(from % LongestRewind);
    for (int i = 0; i < frames;) {
        // From frame 44000, 300 frames take the last 100 slots, then the first 200; i + k counts
        // on across the wrap.
        const int run = std::min(frames - i, LongestRewind - at);
        float *e = m_envelopes.data() + at;
        for (int k = 0; k < run; ++k)
            f(e[k], i + k);
        i += run;
        at = 0;
    }
}

std::vector<int16_t> SoundMixer::decodeWav(const QByteArray &bytes)
{
    const char *d = bytes.constData();
    const qint64 size = bytes.size();
    if (size < 12 || bytes.left(4) != "RIFF" || bytes.mid(8, 4) != "WAVE")
        return {};

    int channels = 0, rate = 0;
    bool haveFmt = false;
    qint64 pos = 12;
    while (pos + 8 <= size) {
        const QByteArray id = bytes.mid(pos, 4);
        const qint64 len = u32(d + pos + 4);
        const qint64 body = pos + 8;
        // Later reads inside the chunk rely on this check; a chunk cut short rejects the whole
        // file.
        if (len > size - body)
            return {};
        if (id == "fmt ") {
            // Format code 1 is plain PCM. Longer fmt chunks pass, their extra bytes ignored.
            if (len < 16 || u16(d + body) != 1 || u16(d + body + 14) != 16)
                return {};
            channels = u16(d + body + 2);
            rate = int(u32(d + body + 4));
            // The lower bound also catches rates that turned negative in the cast, and keeps the
            // divisions below from meeting zero.
            if (channels < 1 || channels > 2 || rate < 4000 || rate > 192000)
                return {};
            haveFmt = true;
        } else if (id == "data" && haveFmt) {
            // An incomplete last frame is dropped: 10 bytes of stereo give 2 frames.
            const qint64 frames = len / (2 * channels);
            std::vector<int16_t> out;
            if (channels == 1 && rate == Rate) {
                // The usual case, taken as it is.
                out.resize(size_t(frames));
                for (qint64 i = 0; i < frames; ++i)
                    out[size_t(i)] = qint16(u16(d + body + 2 * i));
                return out;
            }
            std::vector<float> mono(size_t(frames), 0.0f);
            for (qint64 i = 0; i < frames; ++i) {
                float sum = 0.0f;
                for (int c = 0; c < channels; ++c)
                    sum += qint16(u16(d + body + 2 * (i * channels + c)));
                mono[size_t(i)] = sum / channels;
            }
            if (rate == Rate) {
                out.reserve(mono.size());
                for (float v : mono)
                    out.push_back(int16_t(std::lrint(v)));
                return out;
            }
            // Another rate: linear interpolation is enough for short cues.
            const qint64 outFrames = frames * Rate / rate;
            out.reserve(size_t(outFrames));
            for (qint64 i = 0; i < outFrames; ++i) {
                // At 11025 Hz, 100 frames become 200, and output 199 reads position 99.5, halfway
                // from the last sample to the zero assumed after it.
                const double at = double(i) * rate / Rate;
                const qint64 k = qint64(at);
                const double f = at - double(k);
                const float a = mono[size_t(k)];
                const float b = k + 1 < frames ? mono[size_t(k + 1)] : 0.0f;
                out.push_back(int16_t(std::lrint(a + (b - a) * f)));
            }
            return out;
        }
        // RIFF chunks are padded to even length: a 5-byte body at 20 puts the next header at 26.
        pos = body + len + (len & 1);
    }
    return {};
}
