#include "platform/SoundPlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "platform/SoundMixer.h"
#include "platform/SoundOutput.h"
#include "platform/SoundSink.h"

namespace {

// How long the end of the program waits for the sound thread; one stuck in
// a stalled server is left behind rather than holding up the exit.
constexpr int StopWaitMs = 250;

std::atomic<SoundSink *> chosenSink{nullptr};
std::atomic<bool> muted{false};

bool soundOff()
{
    static const bool off = qgetenv("VEMKO_SOUND") == "none";
    return off;
}

// The desktop's sound output: the mixer and its stream, made when first
// needed and shut down when the application object goes.
class OutputSink : public SoundSink
{
public:
    void play(const QString &path) override
    {
        start();
        SoundMixer *m = m_mixer.load(std::memory_order_acquire);
        if (m && m->post(path, SoundMixer::nowNs()))
            m_output.load(std::memory_order_relaxed)->notePosted();
    }

    void start()
    {
        std::call_once(m_once, [this] {
            if (soundOff())
                return;
            QStringList preload;
            const QDir sounds(QStringLiteral(":/sounds"));
            // Matched by hand: a name filter would compile a regular
            // expression, and bring its library's pages in, for one suffix.
            for (const QString &name : sounds.entryList(QDir::Files))
                if (name.endsWith(QLatin1String(".wav")))
                    preload << sounds.filePath(name);
            auto *mixer = new SoundMixer;
            auto *output = new SoundOutput(mixer, preload);
            output->start();
            m_output.store(output, std::memory_order_relaxed);
            m_mixer.store(mixer, std::memory_order_release);
            if (QCoreApplication::instance())
                qAddPostRoutine(shutdown);
            else
                std::atexit(shutdown);
        });
    }

    static OutputSink &instance()
    {
        static OutputSink sink;
        return sink;
    }

private:
    static void shutdown()
    {
        OutputSink &s = instance();
        SoundMixer *mixer = s.m_mixer.exchange(nullptr);
        SoundOutput *output = s.m_output.exchange(nullptr);
        if (output && output->stop(StopWaitMs)) {
            delete output;
            delete mixer;
        }
        // Otherwise both stay for the thread that may still use them.
    }

    std::once_flag m_once;
    std::atomic<SoundMixer *> m_mixer{nullptr};
    std::atomic<SoundOutput *> m_output{nullptr};
};

// Starts the output at the player's first touch: the title and the boot
// screen owe nothing to the sound library, and the first cue (a lift, at
// least a tap and a dip later) finds the stream already open.
class FirstTouchWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
        case QEvent::KeyPress:
            QCoreApplication::instance()->removeEventFilter(this);
            OutputSink::instance().start(); // returns at once: the thread does the rest
            deleteLater();
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

void SoundPlayer::play(const QString &path)
{
    if (path.isEmpty() || muted.load(std::memory_order_relaxed))
        return;
    if (SoundSink *sink = chosenSink.load())
        sink->play(path);
    else if (!soundOff())
        OutputSink::instance().play(path);
}

void SoundPlayer::prepare()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (soundOff() || !app)
        return;
    static std::once_flag once;
    std::call_once(once, [app] { app->installEventFilter(new FirstTouchWatch(app)); });
}

void SoundPlayer::setSink(SoundSink *sink)
{
    chosenSink.store(sink);
}

void SoundPlayer::setMuted(bool on)
{
    muted.store(on, std::memory_order_relaxed);
}

bool SoundPlayer::isMuted()
{
    return muted.load(std::memory_order_relaxed);
}
