#ifndef RECORDINGSINK_H
#define RECORDINGSINK_H

#include <QStringList>

#include "platform/SoundSink.h"

// Takes the place of the sound output while it lives: every sound the game
// plays is noted, in order, instead of heard.
class RecordingSink : public SoundSink
{
public:
    RecordingSink();
    ~RecordingSink() override;
    void play(const QString &path) override;

    // What was played since the last take(), and forgets it.
    QStringList take();

    QStringList played;
};

#endif
