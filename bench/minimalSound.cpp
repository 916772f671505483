// The floor of the game's memory with sound: the minimal window with one
// PulseAudio stream in the game's format (mono 16-bit at 22050 Hz, the
// client library's own loop on a thread of its own, the same buffer
// requests), opened at start and paused, and one short tone played on it at
// the first release of the mouse button. When the tone has been played out
// it prints "played" on its standard output and the stream is paused again.
//
//   minimalSound [WIDTH HEIGHT]
#include <QApplication>
#include <QMouseEvent>

#include <pulse/pulseaudio.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/MinimalWindow.h"

namespace {

constexpr pa_sample_spec Format = {PA_SAMPLE_S16NE, 22050, 1};

// The library's objects, touched only with the loop's lock held.
struct Stream
{
    pa_threaded_mainloop *loop = nullptr;
    pa_context *context = nullptr;
    pa_stream *stream = nullptr;
    std::vector<int16_t> tone;
    size_t done = 0;
    bool started = false;
};

void onWrite(pa_stream *s, size_t bytes, void *data)
{
    auto *st = static_cast<Stream *>(data);
    if (!st->started)
        return;
    const size_t left = (st->tone.size() - st->done) * sizeof(int16_t);
    if (left == 0)
        return;
    const size_t n = std::min(bytes, left) / sizeof(int16_t) * sizeof(int16_t);
    pa_stream_write(s, st->tone.data() + st->done, n, nullptr, 0, PA_SEEK_RELATIVE);
    st->done += n / sizeof(int16_t);
    if (st->done == st->tone.size()) {
        pa_operation *op = pa_stream_drain(s, [](pa_stream *s, int ok, void *) {
            std::printf(ok ? "played\n" : "not played\n");
            std::fflush(stdout);
            if (pa_operation *op = pa_stream_cork(s, 1, nullptr, nullptr))
                pa_operation_unref(op);
        }, st);
        if (op)
            pa_operation_unref(op);
    }
}

void onStreamState(pa_stream *, void *data)
{
    pa_threaded_mainloop_signal(static_cast<Stream *>(data)->loop, 0);
}

void onContextState(pa_context *c, void *data)
{
    auto *st = static_cast<Stream *>(data);
    if (pa_context_get_state(c) != PA_CONTEXT_READY || st->stream) {
        pa_threaded_mainloop_signal(st->loop, 0);
        return;
    }
    st->stream = pa_stream_new(c, "Sound effects", &Format, nullptr);
    pa_stream_set_state_callback(st->stream, onStreamState, st);
    pa_stream_set_write_callback(st->stream, onWrite, st);
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(pa_usec_to_bytes(20 * 1000, &Format));
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(pa_usec_to_bytes(5 * 1000, &Format));
    attr.fragsize = uint32_t(-1);
    pa_stream_connect_playback(st->stream, nullptr, &attr,
                               pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED),
                               nullptr, nullptr);
}

bool open(Stream &st)
{
    // A tenth of a second of 440 Hz, about as long as the game's shortest cue.
    st.tone.resize(Format.rate / 10);
    for (size_t i = 0; i < st.tone.size(); ++i)
        st.tone[i] = int16_t(8000 * std::sin(2 * M_PI * 440 * double(i) / Format.rate));
    st.loop = pa_threaded_mainloop_new();
    st.context = pa_context_new(pa_threaded_mainloop_get_api(st.loop), "minimalSound");
    pa_context_set_state_callback(st.context, onContextState, &st);
    if (pa_context_connect(st.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return false;
    pa_threaded_mainloop_lock(st.loop);
    pa_threaded_mainloop_start(st.loop);
    bool ok = false;
    for (;;) {
        const pa_context_state_t cs = pa_context_get_state(st.context);
        if (!PA_CONTEXT_IS_GOOD(cs))
            break;
        if (st.stream) {
            const pa_stream_state_t ss = pa_stream_get_state(st.stream);
            if (ss == PA_STREAM_READY) {
                ok = true;
                break;
            }
            if (!PA_STREAM_IS_GOOD(ss))
                break;
        }
        pa_threaded_mainloop_wait(st.loop);
    }
    pa_threaded_mainloop_unlock(st.loop);
    return ok;
}

void play(Stream &st)
{
    pa_threaded_mainloop_lock(st.loop);
    if (!st.started) {
        st.started = true;
        if (pa_operation *op = pa_stream_cork(st.stream, 0, nullptr, nullptr))
            pa_operation_unref(op);
        // The server asked for data while corked; answer now.
        if (const size_t n = pa_stream_writable_size(st.stream); n != size_t(-1) && n > 0)
            onWrite(st.stream, n, &st);
    }
    pa_threaded_mainloop_unlock(st.loop);
}

class SoundWindow : public MinimalWindow
{
public:
    SoundWindow(QSize size, Stream *stream)
        : MinimalWindow(size), m_stream(stream)
    {
    }

protected:
    void mouseReleaseEvent(QMouseEvent *) override { play(*m_stream); }

private:
    Stream *m_stream;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Stream stream;
    if (!open(stream)) {
        std::fprintf(stderr, "minimalSound: no stream on the sound server\n");
        return 1;
    }
    SoundWindow w(MinimalWindow::sizeFromArguments(argc, argv), &stream);
    w.show();
    const int status = app.exec();
    pa_threaded_mainloop_stop(stream.loop);
    return status;
}
