#include "platform/SoundOutput.h"

#include <pulse/context.h>
#include <pulse/mainloop.h>
#include <pulse/proplist.h>
#include <pulse/stream.h>

#include <dlfcn.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "platform/SoundMixer.h"
#include "platform/SoundPriority.h"

// The few calls of the PulseAudio client library the output makes, looked
// up in the library once it is loaded. The headers give only the types.
struct PulseApi
{
#define VEMKO_PA_CALLS(X)                                                                    \
    X(pa_mainloop_new) X(pa_mainloop_get_api) X(pa_mainloop_iterate) X(pa_mainloop_free)     \
    X(pa_mainloop_set_poll_func)                                                              \
    X(pa_proplist_new) X(pa_proplist_sets) X(pa_proplist_free)                               \
    X(pa_context_new_with_proplist) X(pa_context_set_state_callback) X(pa_context_connect)  \
    X(pa_context_get_state) X(pa_context_disconnect) X(pa_context_unref)                     \
    X(pa_stream_new) X(pa_stream_set_state_callback) X(pa_stream_set_write_callback)         \
    X(pa_stream_connect_playback) X(pa_stream_get_state) X(pa_stream_write)                  \
    X(pa_stream_disconnect) X(pa_stream_unref)                                                \
    X(pa_operation_unref)                                                                     \
    X(pa_stream_cork) X(pa_stream_update_timing_info) X(pa_stream_get_timing_info)           \
    X(pa_usec_to_bytes)
#define VEMKO_PA_MEMBER(name) decltype(&::name) name = nullptr;
    VEMKO_PA_CALLS(VEMKO_PA_MEMBER)

    // Null when the library or one of its calls is missing.
    static const PulseApi *load()
    {
        void *lib = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            return nullptr;
        static PulseApi api;
        bool complete = true;
#define VEMKO_PA_LOOKUP(name)                                                                \
    api.name = reinterpret_cast<decltype(&::name)>(dlsym(lib, #name));                       \
    complete = complete && api.name;
        VEMKO_PA_CALLS(VEMKO_PA_LOOKUP)
        // The library stays loaded for the rest of the process: the output
        // may be left running at exit.
        return complete ? &api : nullptr;
    }
};

namespace {

constexpr int ReadyTimeoutMs = 2000; // a server that never brings up the stream
constexpr int FirstRetryMs = 250;
constexpr int LongestRetryMs = 1000;

// A cue rewrites the whole queue, so the mixer must go back that far.
static_assert(int64_t(SoundOutput::BufferMs) * SoundMixer::Rate / 1000
                  <= SoundMixer::LongestRewind,
              "the mixer cannot take back a whole buffer");

// What the mixer renders: mono 16-bit samples at its rate.
constexpr pa_sample_spec StreamFormat = {PA_SAMPLE_S16NE, SoundMixer::Rate, 1};

} // namespace

SoundOutput::SoundOutput(SoundMixer *mixer, const QStringList &preload)
    : m_mixer(mixer), m_preload(preload)
{
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

SoundOutput::~SoundOutput()
{
    if (m_thread.joinable())
        m_thread.join();
    if (m_wakeFd >= 0)
        close(m_wakeFd);
}

void SoundOutput::start()
{
    if (m_wakeFd < 0 || m_thread.joinable())
        return;
    m_thread = std::thread([this] { run(); });
}

bool SoundOutput::stop(int timeoutMs)
{
    if (!m_thread.joinable())
        return true;
    m_stop = true;
    const uint64_t one = 1;
    if (write(m_wakeFd, &one, sizeof one) < 0) {
        // The counter is full: the thread has a wake-up waiting anyway.
    }
    std::unique_lock<std::mutex> lock(m_doneLock);
    if (!m_doneCond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_done; })) {
        m_thread.detach();
        return false;
    }
    lock.unlock();
    m_thread.join();
    return true;
}

void SoundOutput::notePosted()
{
    const uint64_t one = 1;
    if (write(m_wakeFd, &one, sizeof one) < 0) {
        // The counter is full: a wake-up is waiting anyway.
    }
}

void SoundOutput::run()
{
    // Named, so that tools (and the wake-up benchmark) can tell it apart.
    pthread_setname_np(pthread_self(), "vemko-sound");
    for (const QString &path : m_preload)
        m_mixer->preload(path);

    m_pa = PulseApi::load();
    // After the library: it has brought in what asking for priority needs.
    if (m_pa)
        SoundPriority::raise();
    if (m_pa && !m_stop)
        m_loop = m_pa->pa_mainloop_new();
    if (m_loop) {
        m_api = m_pa->pa_mainloop_get_api(m_loop);
        m_wakeEvent = m_api->io_new(m_api, m_wakeFd, PA_IO_EVENT_INPUT, onWake, this);
        m_pa->pa_mainloop_set_poll_func(m_loop, pollServer, this);
        connectToServer();
        while (!m_stop) {
            if (m_broken)
                retryLater();
            if (m_pa->pa_mainloop_iterate(m_loop, 1, nullptr) < 0)
                break;
        }
        dropServer();
        if (m_timer)
            m_api->time_free(m_timer);
        if (m_wakeEvent)
            m_api->io_free(m_wakeEvent);
        m_pa->pa_mainloop_free(m_loop);
    }

    std::lock_guard<std::mutex> lock(m_doneLock);
    m_done = true;
    m_doneCond.notify_all();
}

void SoundOutput::connectToServer()
{
    m_broken = false;
    pa_proplist *props = m_pa->pa_proplist_new();
    m_pa->pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Vemko2");
    m_pa->pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, "vemko2");
    m_pa->pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "game");
    m_context = m_pa->pa_context_new_with_proplist(m_api, "Vemko2", props);
    m_pa->pa_proplist_free(props);
    if (!m_context) {
        m_broken = true;
        return;
    }
    m_pa->pa_context_set_state_callback(m_context, onContextState, this);
    // No autospawn: starting a sound server is the desktop's business, and
    // one started from here would write to the game's standard error.
    if (m_pa->pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        m_broken = true;
        return;
    }
    armTimer(ReadyTimeoutMs, false);
}

void SoundOutput::openStream()
{
    m_stream = m_pa->pa_stream_new(m_context, "Sound effects", &StreamFormat, nullptr);
    if (!m_stream) {
        m_broken = true;
        return;
    }
    m_pa->pa_stream_set_state_callback(m_stream, onStreamState, this);
    m_pa->pa_stream_set_write_callback(m_stream, onWrite, this);
    // With ADJUST_LATENCY the server keeps only what the buffer leaves
    // over two requests in its own (the sink's) buffer: little, so that a
    // rewritten cue is heard soon.
    m_timingAsked = false;
    const pa_buffer_attr attr = bufferAttr();
    if (m_pa->pa_stream_connect_playback(m_stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY,
                                         nullptr, nullptr)
        < 0)
        m_broken = true;
}

pa_buffer_attr SoundOutput::bufferAttr() const
{
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(m_pa->pa_usec_to_bytes(pa_usec_t(BufferMs) * 1000, &StreamFormat));
    attr.minreq = uint32_t(m_pa->pa_usec_to_bytes(pa_usec_t(RequestMs) * 1000, &StreamFormat));
    // After a starvation the server starts again as soon as there is a
    // little to play, not a whole buffer: a gap costs only its own length.
    attr.prebuf = uint32_t(m_pa->pa_usec_to_bytes(RewriteLeadMs * 1000, &StreamFormat));
    attr.fragsize = uint32_t(-1);
    return attr;
}

void SoundOutput::dropServer()
{
    m_playing = false;
    m_paused = false;
    m_quietUntilNs = 0; // a new stream's first request is read at once
    if (m_stream) {
        m_pa->pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        m_pa->pa_stream_set_write_callback(m_stream, nullptr, nullptr);
        m_pa->pa_stream_disconnect(m_stream);
        m_pa->pa_stream_unref(m_stream);
        m_stream = nullptr;
    }
    if (m_context) {
        m_pa->pa_context_set_state_callback(m_context, nullptr, nullptr);
        m_pa->pa_context_disconnect(m_context);
        m_pa->pa_context_unref(m_context);
        m_context = nullptr;
    }
}

void SoundOutput::retryLater()
{
    dropServer();
    m_broken = false;
    m_retryMs = m_retryMs ? std::min(2 * m_retryMs, LongestRetryMs) : FirstRetryMs;
    armTimer(m_retryMs, true);
}

void SoundOutput::armTimer(int ms, bool forRetry)
{
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    const int64_t us = int64_t(tv.tv_usec) + int64_t(ms) * 1000;
    tv.tv_sec += time_t(us / 1000000);
    tv.tv_usec = suseconds_t(us % 1000000);
    m_timerIsRetry = forRetry;
    if (m_timer)
        m_api->time_restart(m_timer, &tv);
    else
        m_timer = m_api->time_new(m_api, &tv, onTimer, this);
}

void SoundOutput::pause()
{
    m_paused = true;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (m_mixer->hasRequests()) {
        m_paused = false; // a cue came just now: stay
        return;
    }
    // What is queued is silence; the first cue after the pause is written
    // over it before the stream goes on, from where the server stopped.
    if (pa_operation *op = m_pa->pa_stream_cork(m_stream, 1, nullptr, nullptr))
        m_pa->pa_operation_unref(op);
}

void SoundOutput::resume()
{
    if (!m_paused || !m_stream || !m_playing)
        return;
    m_paused = false;
    m_lastSoundNs = SoundMixer::nowNs();
    if (pa_operation *op = m_pa->pa_stream_cork(m_stream, 0, nullptr, nullptr))
        m_pa->pa_operation_unref(op);
}

void SoundOutput::fill(size_t bytes)
{
    const int64_t now = SoundMixer::nowNs();
    if (m_mixer->activeVoices() > 0 || m_mixer->hasRequests())
        m_lastSoundNs = std::max(m_lastSoundNs, now);
    else if (!m_paused && now - m_lastSoundNs > int64_t(IdlePauseMs) * 1000000)
        pause(); // the request is still answered: after the pause the
                 // server would wait for it with too little queued
    // New cues start near what is playing, where the rewrite puts them,
    // not at the end of the queue.
    if (writeMix(bytes, 0, false))
        askWhereTheServerIs();
    m_quietUntilNs = now + int64_t(RequestMs + QuietSlackMs) * 1000000;
}

int SoundOutput::pollServer(pollfd *fds, unsigned long count, int timeoutMs, void *self)
{
    auto *o = static_cast<SoundOutput *>(self);
    const int quietMs = int(std::clamp<int64_t>((o->m_quietUntilNs - SoundMixer::nowNs()) / 1000000,
                                                0, BufferMs));
    const bool quiet = quietMs > 0 && timeoutMs != 0 && o->m_stream && o->m_playing && !o->m_paused
                       && !o->m_timingAsked;
    if (!quiet)
        return poll(fds, count, timeoutMs);
    // The next request is still far off and what the server says meanwhile
    // (blocks it is done with, mostly) can wait for it: only a cue wakes
    // the thread before then, or a connection that breaks (asked for no
    // events, the library's descriptors report only a hang-up or an error).
    const int waitMs = timeoutMs < 0 ? quietMs : std::min(timeoutMs, quietMs);
    std::vector<pollfd> &quietFds = o->m_quietFds;
    quietFds.assign(1, pollfd{o->m_wakeFd, POLLIN, 0});
    for (unsigned long i = 0; i < count; ++i)
        quietFds.push_back(pollfd{fds[i].fd, 0, 0});
    const int woken = poll(quietFds.data(), quietFds.size(), waitMs);
    if (woken < 0)
        return woken;
    const int ready = poll(fds, count, 0);
    if (ready != 0 || woken > 0 || waitMs == timeoutMs)
        return ready;
    return poll(fds, count, timeoutMs < 0 ? -1 : timeoutMs - waitMs);
}

bool SoundOutput::writeMix(size_t bytes, int64_t seekBytes, bool takeNew)
{
    bytes -= bytes % sizeof(int16_t);
    if (bytes == 0)
        return true;
    m_scratch.resize(bytes / sizeof(int16_t));
    const int64_t now = SoundMixer::nowNs();
    // Silence is counted from when the last sound queued has played: a
    // cue rewritten near the read position ends long before the write
    // position, where the mixer stands when the next request comes.
    if (m_mixer->render(m_scratch.data(), int(m_scratch.size()), now, takeNew))
        m_lastSoundNs = now + int64_t(BufferMs) * 1000000;
    if (m_pa->pa_stream_write(m_stream, m_scratch.data(), bytes, nullptr, seekBytes,
                              PA_SEEK_RELATIVE)
        < 0) {
        m_broken = true;
        return false;
    }
    return true;
}

void SoundOutput::askWhereTheServerIs()
{
    if (!m_stream || !m_playing || m_timingAsked || !m_mixer->hasRequests())
        return;
    if (pa_operation *op = m_pa->pa_stream_update_timing_info(m_stream, onTiming, this)) {
        m_timingAsked = true;
        m_askedNs = SoundMixer::nowNs();
        m_pa->pa_operation_unref(op);
    }
}

void SoundOutput::rewrite(bool answered)
{
    // The server's read and write positions as of its answer: what lies
    // between is queued and not yet played. It is rendered again from a
    // little past the read position, with the new cues starting there.
    // A server slow to answer (a busy machine) is as slow to take the
    // write, and its sink meanwhile takes larger pieces: the slower its
    // answers of late, the further past the read position the rewrite
    // starts.
    const int64_t answerUs = (SoundMixer::nowNs() - m_askedNs) / 1000;
    m_slowUs = std::max(answerUs, m_slowUs - m_slowUs / 8);
    const int64_t leadUs = RewriteLeadMs * 1000 + std::min<int64_t>(2 * m_slowUs, LongestExtraLeadMs * 1000);
    const int64_t lead = int64_t(m_pa->pa_usec_to_bytes(pa_usec_t(leadUs), &StreamFormat));
    const pa_timing_info *t = answered ? m_pa->pa_stream_get_timing_info(m_stream) : nullptr;
    int64_t back = 0;
    if (t && !t->read_index_corrupt && !t->write_index_corrupt)
        back = t->write_index - (t->read_index + lead);
    back -= back % int64_t(sizeof(int16_t));
    if (back <= 0) {
        // Almost nothing queued (or no telling): the cues go on the end.
        writeMix(size_t(lead - lead % int64_t(sizeof(int16_t))), 0, true);
        return;
    }
    const int frames = m_mixer->rewind(int(back / int64_t(sizeof(int16_t))));
    const int64_t bytes = int64_t(frames) * int64_t(sizeof(int16_t));
    // Relative to the write position, so the server counts the seek back
    // and the write against each other and asks for no more than before.
    writeMix(size_t(bytes), -bytes, true);
}

void SoundOutput::onWake(pa_mainloop_api *, pa_io_event *, int fd, pa_io_event_flags_t, void *self)
{
    uint64_t count;
    while (read(fd, &count, sizeof count) > 0) {
    }
    // A paused stream goes on once the cue is written (onTiming): the
    // server does not move while paused, so where it stands is exact.
    auto *o = static_cast<SoundOutput *>(self);
    o->askWhereTheServerIs();
    if (!o->m_timingAsked)
        o->resume();
}

void SoundOutput::onTimer(pa_mainloop_api *api, pa_time_event *e, const struct timeval *, void *self)
{
    auto *o = static_cast<SoundOutput *>(self);
    api->time_free(e);
    o->m_timer = nullptr;
    if (o->m_timerIsRetry)
        o->connectToServer();
    else if (!o->m_playing)
        o->m_broken = true; // the stream never came up
}

void SoundOutput::onContextState(pa_context *c, void *self)
{
    auto *o = static_cast<SoundOutput *>(self);
    switch (o->m_pa->pa_context_get_state(c)) {
    case PA_CONTEXT_READY:
        o->openStream();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        o->m_broken = true;
        break;
    default:
        break;
    }
}

void SoundOutput::onStreamState(pa_stream *s, void *self)
{
    auto *o = static_cast<SoundOutput *>(self);
    switch (o->m_pa->pa_stream_get_state(s)) {
    case PA_STREAM_READY:
        // Voices cut off with the last stream do not go on in this one;
        // requests from while there was none are dropped by their age.
        o->m_mixer->silence();
        o->m_playing = true;
        o->m_paused = false;
        o->m_lastSoundNs = SoundMixer::nowNs();
        o->m_retryMs = 0;
        if (o->m_timer) {
            o->m_api->time_free(o->m_timer);
            o->m_timer = nullptr;
        }
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        o->m_broken = true;
        break;
    default:
        break;
    }
}

void SoundOutput::onTiming(pa_stream *, int success, void *self)
{
    auto *o = static_cast<SoundOutput *>(self);
    o->m_timingAsked = false;
    if (!o->m_stream || !o->m_playing)
        return;
    o->rewrite(success != 0);
    o->resume();
    // A request posted while the answer was on its way is rewritten too.
    o->askWhereTheServerIs();
}

void SoundOutput::onWrite(pa_stream *, size_t bytes, void *self)
{
    static_cast<SoundOutput *>(self)->fill(bytes);
}
