#ifndef SOUNDMIXER_H
#define SOUNDMIXER_H

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// Mixes the game's short cues into one mono 16-bit stream.
//
// post() may be called from any thread and never waits for the thread that
// calls render(): requests go through a fixed ring whose consumer side takes
// no lock. render() runs on the audio thread only; it decodes each file once,
// starts a voice per request and sums the voices. A lone cue comes out
// sample for sample as stored; where overlapping cues would go past the
// ceiling, a limiter turns the whole mix down, so it never clips.
//
// The mix can be taken back and rendered again from an earlier point
// (rewind()): the output writes well ahead of the sound server and, when a
// cue comes, rewrites the part not yet played so that the cue starts soon.
// What was already sounding comes out again exactly as before.
class SoundMixer
{
public:
    static constexpr int Rate = 22050;
    static constexpr int MaxVoices = 32;
    // Requests older than this when the stream comes to them are dropped:
    // a cue late by more is no longer the sound of what the player did.
    static constexpr int64_t StaleNs = 200 * 1000 * 1000;
    static constexpr float Ceiling = 0.89f; // -1 dBFS
    // How far back rewind() can go: past the output's longest buffer.
    static constexpr int LongestRewind = 2 * Rate;

    SoundMixer();

    // Queues the file at path to start at the next render; nowNs on the
    // same clock as render()'s. False when the queue is full.
    bool post(const QString &path, int64_t nowNs);

    // Fills out with the next frames samples of the mix at the time nowNs.
    // Waiting requests start at the first of them, unless takeNew is false:
    // then they wait for a later render. True when a voice sounded in them.
    bool render(int16_t *out, int frames, int64_t nowNs, bool takeNew = true);

    // Takes back the last frames samples rendered (at most LongestRewind):
    // the next render gives them again, with the cues asked for since then
    // starting at the first. Returns how many were taken back.
    int rewind(int frames);

    // Decodes a file ahead of its first use (audio thread only).
    void preload(const QString &path);

    // Stops every sounding voice (audio thread); queued requests stay.
    void silence();

    // Voices that sound at or after the next sample to render.
    int activeVoices() const;
    // True while requests wait for the next render (any thread).
    bool hasRequests() const
    {
        return m_head.load(std::memory_order_acquire) != m_tail.load(std::memory_order_acquire);
    }

    // 16-bit PCM WAV, mono or stereo, any rate, to mono samples at Rate;
    // empty when the data is not such a file.
    static std::vector<int16_t> decodeWav(const QByteArray &bytes);

    // Steady clock in nanoseconds, the clock post() and render() expect.
    static int64_t nowNs();

private:
    struct Cue
    {
        QString path;
        std::vector<int16_t> samples;
    };
    struct Voice
    {
        const Cue *cue;
        int64_t start; // frame of its first sample
        int64_t end() const { return start + int64_t(cue->samples.size()); }
    };
    struct Request
    {
        QString path;
        int64_t timeNs = 0;
    };

    const Cue *cueFor(const QString &path);
    // Calls f(envelope slot, i) for the frames from `from` on, i counting
    // from 0.
    template <typename F> void forEachEnvelope(int64_t from, int frames, F &&f);
    // Sums the voices over frames from `from` on and limits them, the
    // envelope going on from m_envelope; frames at most MixPiece.
    void mixPiece(int16_t *out, int64_t from, int frames);
    static constexpr int MixPiece = 2048;
    void takeRequests(int64_t nowNs);

    // Single-consumer ring; producers take m_postLock among themselves only.
    static constexpr unsigned RingSize = 64;
    Request m_ring[RingSize];
    std::atomic<unsigned> m_head{0}; // next slot to write (producers)
    std::atomic<unsigned> m_tail{0}; // next slot to read (audio thread)
    std::mutex m_postLock;

    // Audio thread only.
    std::vector<std::unique_ptr<Cue>> m_cues;
    // Voices are kept until they end LongestRewind before the next frame,
    // so that a rewind finds them.
    std::vector<Voice> m_voices;
    std::vector<float> m_mix;
    int64_t m_frame = 0; // the next frame to render
    float m_envelope = 0.0f;
    std::vector<float> m_envelopes; // the limiter's after each recent frame
    float m_release;
};

#endif
