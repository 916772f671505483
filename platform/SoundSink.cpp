/*
 * Defines the destructor that lets a sink be deleted through SoundSink.
 */
#include "platform/SoundSink.h"

SoundSink::~SoundSink() = default;
