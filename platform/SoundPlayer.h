#ifndef SOUNDPLAYER_H
#define SOUNDPLAYER_H

#include <QString>

class SoundSink;

// Fire-and-forget playback of a short sound, as the handheld's QSound::play
// did: it returns at once whatever the sound server does, never reports
// anything, and with no sound output or no such file it simply plays
// nothing. The sounds are mixed by the game itself into one stream on a
// thread of its own (SoundMixer, SoundOutput).
//
// With VEMKO_SOUND=none in the environment nothing is ever played and no
// sound library is loaded: the tests run that way.
class SoundPlayer
{
public:
    static void play(const QString &path);

    // Starts opening the sound output in the background at the player's
    // first touch (or key), or at the first play if that comes sooner, so
    // that the first sound is not late and a game never touched loads no
    // sound library. Returns at once.
    static void prepare();

    // Sends every later play() to sink instead of the sound output;
    // nullptr goes back to the output. The caller keeps the sink alive
    // while it is set.
    static void setSink(SoundSink *sink);

    // The player's sound switch: while muted every play() is dropped.
    static void setMuted(bool muted);
    static bool isMuted();
};

#endif
