/*
 * Hands itself to SoundPlayer for its lifetime and gathers paths until take() drains them.
 */
#include "tests/support/RecordingSink.h"

#include "platform/SoundPlayer.h"

RecordingSink::RecordingSink()
{
    SoundPlayer::setSink(this);
}

RecordingSink::~RecordingSink()
{
    SoundPlayer::setSink(nullptr);
}

void RecordingSink::play(const QString &path)
{
    played << path;
}

QStringList RecordingSink::take()
{
    // Copied first, because the clear empties the member.
    const QStringList out = played;
    played.clear();
    return out;
}
