#ifndef SOUNDSINK_H
#define SOUNDSINK_H

#include <QString>

// Where SoundPlayer::play sends a sound. The program's own sink is the
// desktop's sound output; tests put in one that records what was played.
class SoundSink
{
public:
    virtual ~SoundSink();
    // Called on the thread that calls SoundPlayer::play; must return at once.
    virtual void play(const QString &path) = 0;
};

#endif
