#ifndef SOUNDPRIORITY_H
#define SOUNDPRIORITY_H

// Raises the calling thread's scheduling priority the way desktop sound
// clients do, so that a busy processor does not starve the sound: real-time
// round robin when the process may set it, else RealtimeKit's real-time
// grant over the system bus, else a lower nice value, set directly or by
// RealtimeKit. Whatever is refused is passed over quietly.
class SoundPriority
{
public:
    enum Grant { None, Nice, Realtime };

    static constexpr int RealtimePriority = 5;  // low among real-time threads
    static constexpr int NiceLevel = -11;       // as the desktop's sound servers ask
    // A real-time thread that runs this long without sleeping is stopped by
    // the kernel (RealtimeKit insists on such a limit).
    static constexpr long LongestRunUs = 200000;

    // For the calling thread; what it got. May ask the system bus, which
    // takes a few milliseconds.
    static Grant raise();
};

#endif
