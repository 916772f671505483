#ifndef SOUNDOUTPUT_H
#define SOUNDOUTPUT_H

#include <QStringList>

#include <pulse/mainloop-api.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class SoundMixer;
struct PulseApi;
struct pa_buffer_attr;
struct pa_context;
struct pa_mainloop;
struct pa_stream;
struct pollfd;

// One long-lived playback stream on the desktop's sound server, fed by the
// mixer, on a thread of its own. The PulseAudio client library (spoken by
// PulseAudio and by PipeWire's pipewire-pulse alike) is loaded on that
// thread when it starts, so a program that never plays never loads it, and
// the thread's own main loop is the only place that talks to the server:
// nothing another thread calls can wait for it. When the server is missing,
// dies or never brings the stream up, the thread tries again, and a server
// that comes back is heard again within about a second.
class SoundOutput
{
public:
    // The mixer must outlive the output; preload lists files to decode on
    // the thread before the stream opens.
    SoundOutput(SoundMixer *mixer, const QStringList &preload);
    ~SoundOutput(); // only after stop() returned true

    void start();

    // Asks the thread to end and waits up to timeoutMs. False when it did
    // not end in time (stuck in the library, say): the object must then be
    // left alone for the rest of the process, as the thread may still use it.
    bool stop(int timeoutMs);

    // Called after each request posted to the mixer, from any thread: the
    // thread wakes to start the cue soon, and a stream paused for silence
    // goes on. Never waits.
    void notePosted();

    // The stream's buffer on the server. The server asks for a little
    // under half of it at a time, so that its own (the sink's) part, what
    // is left over two requests, stays at SinkMs: a rewritten cue is heard
    // that soon, however long the buffer. A long buffer is what lets the
    // thread sleep: once a second while a stream plays silence, and twice
    // more for each cue (bench/soundWakeups.sh). It also makes a run dry on
    // a busy machine rare.
    static constexpr int BufferMs = 2000;
    static constexpr int SinkMs = 5;
    static constexpr int RequestMs = BufferMs / 2 - SinkMs;
    // A cue does not wait behind the queue: the part not yet played is
    // written again from this far past what the server has taken.
    // More, up to LongestExtraLeadMs, while the server is slow to answer.
    static constexpr int RewriteLeadMs = 8;
    static constexpr int LongestExtraLeadMs = 25;
    // Silence for this long after the last sound queued has played pauses
    // the stream, so an idle game costs the server and the processor
    // nothing; the next cue starts it again.
    static constexpr int IdlePauseMs = 1000;
    // Past the time the next request is due, the thread looks at the
    // server again; until then only a cue or a broken connection wakes it.
    static constexpr int QuietSlackMs = 10;

private:
    SoundOutput(const SoundOutput &) = delete;
    SoundOutput &operator=(const SoundOutput &) = delete;

    void run();
    void connectToServer();
    void openStream();
    void dropServer();
    void retryLater();
    void armTimer(int ms, bool forRetry);
    void fill(size_t bytes);
    void askWhereTheServerIs();
    void rewrite(bool answered);
    bool writeMix(size_t bytes, int64_t seekBytes, bool takeNew);
    void pause();
    void resume();
    pa_buffer_attr bufferAttr() const;

    static int pollServer(pollfd *fds, unsigned long count, int timeoutMs, void *self);
    static void onWake(pa_mainloop_api *, pa_io_event *, int fd, pa_io_event_flags_t, void *self);
    static void onTimer(pa_mainloop_api *, pa_time_event *, const struct timeval *, void *self);
    static void onContextState(pa_context *, void *self);
    static void onStreamState(pa_stream *, void *self);
    static void onWrite(pa_stream *, size_t bytes, void *self);
    static void onTiming(pa_stream *, int success, void *self);

    SoundMixer *m_mixer;
    QStringList m_preload;
    std::thread m_thread;
    int m_wakeFd = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_paused{false};

    std::mutex m_doneLock;
    std::condition_variable m_doneCond;
    bool m_done = false;

    // Audio thread only.
    const PulseApi *m_pa = nullptr;
    pa_mainloop *m_loop = nullptr;
    pa_mainloop_api *m_api = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    pa_time_event *m_timer = nullptr;
    pa_io_event *m_wakeEvent = nullptr;
    bool m_timerIsRetry = false;
    bool m_broken = false;
    int m_retryMs = 0;
    bool m_timingAsked = false;
    int64_t m_askedNs = 0;
    int64_t m_slowUs = 0; // the server's recent answer time, decaying
    std::vector<int16_t> m_scratch;
    int64_t m_lastSoundNs = 0;
    int64_t m_quietUntilNs = 0;
    std::vector<pollfd> m_quietFds; // pollServer's own, kept for its capacity
};

#endif
