#ifndef SOUNDPLAYER_H
#define SOUNDPLAYER_H

#include <QString>

// Fire-and-forget playback of a short sound, as the handheld's QSound::play
// did: it returns at once, never reports anything, and with no audio device
// or no such file it simply plays nothing.
class SoundPlayer
{
public:
    static void play(const QString &path);

    // True when there is an audio output to play on.
    static bool hasAudioOutput();
};

#endif
