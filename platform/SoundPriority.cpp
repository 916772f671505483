#include "platform/SoundPriority.h"

#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <type_traits>

namespace {

// The few calls of the D-Bus library RealtimeKit needs. The library is the
// one the PulseAudio client library has loaded already, so asking costs no
// new mapping; its ABI has been stable since 1.0, and the build needs no
// headers of it.
struct DBusError
{
    const char *name;
    const char *message;
    unsigned int dummy : 5;
    void *padding;
};
using Connection = void;
using Message = void;
constexpr int BusSystem = 1;
constexpr int TypeInvalid = 0;
constexpr int TypeInt32 = 'i';
constexpr int TypeUint32 = 'u';
constexpr int TypeUint64 = 't';
constexpr int ReplyTimeoutMs = 1000;

struct DBusApi
{
    void (*error_init)(DBusError *);
    void (*error_free)(DBusError *);
    Connection *(*bus_get_private)(int, DBusError *);
    void (*connection_set_exit_on_disconnect)(Connection *, unsigned);
    void (*connection_close)(Connection *);
    void (*connection_unref)(Connection *);
    Message *(*message_new_method_call)(const char *, const char *, const char *, const char *);
    unsigned (*message_append_args)(Message *, int, ...);
    Message *(*send_with_reply_and_block)(Connection *, Message *, int, DBusError *);
    void (*message_unref)(Message *);

    static const DBusApi *load()
    {
        void *lib = dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            return nullptr;
        static DBusApi api;
        bool ok = true;
        auto get = [&](auto &fn, const char *name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            ok = ok && fn;
        };
        get(api.error_init, "dbus_error_init");
        get(api.error_free, "dbus_error_free");
        get(api.bus_get_private, "dbus_bus_get_private");
        get(api.connection_set_exit_on_disconnect, "dbus_connection_set_exit_on_disconnect");
        get(api.connection_close, "dbus_connection_close");
        get(api.connection_unref, "dbus_connection_unref");
        get(api.message_new_method_call, "dbus_message_new_method_call");
        get(api.message_append_args, "dbus_message_append_args");
        get(api.send_with_reply_and_block, "dbus_connection_send_with_reply_and_block");
        get(api.message_unref, "dbus_message_unref");
        return ok ? &api : nullptr;
    }
};

// Asks RealtimeKit for the thread tid: a real-time priority when
// priority > 0, else the nice level. True when granted.
bool askRealtimeKit(uint64_t tid, bool realtime, int value)
{
    static const DBusApi *const d = DBusApi::load();
    if (!d)
        return false;
    DBusError err;
    d->error_init(&err);
    Connection *bus = d->bus_get_private(BusSystem, &err);
    if (!bus) {
        d->error_free(&err);
        return false;
    }
    d->connection_set_exit_on_disconnect(bus, 0);
    bool granted = false;
    Message *m = d->message_new_method_call(
        "org.freedesktop.RealtimeKit1", "/org/freedesktop/RealtimeKit1",
        "org.freedesktop.RealtimeKit1", realtime ? "MakeThreadRealtime" : "MakeThreadHighPriority");
    if (m) {
        const uint32_t prio = uint32_t(value);
        const int32_t nice = value;
        const bool built = realtime
            ? d->message_append_args(m, TypeUint64, &tid, TypeUint32, &prio, TypeInvalid)
            : d->message_append_args(m, TypeUint64, &tid, TypeInt32, &nice, TypeInvalid);
        if (built) {
            if (Message *reply = d->send_with_reply_and_block(bus, m, ReplyTimeoutMs, &err)) {
                granted = true;
                d->message_unref(reply);
            }
        }
        d->message_unref(m);
    }
    d->error_free(&err);
    d->connection_close(bus);
    d->connection_unref(bus);
    return granted;
}

// RealtimeKit grants real-time only to a process that a runaway thread
// cannot freeze: one with a CPU-time limit for real-time threads.
bool limitRealtimeRun()
{
    rlimit rl;
    if (getrlimit(RLIMIT_RTTIME, &rl) != 0)
        return false;
    if (rl.rlim_max != RLIM_INFINITY && rl.rlim_max <= rlim_t(SoundPriority::LongestRunUs))
        return true;
    rl.rlim_cur = rl.rlim_max = rlim_t(SoundPriority::LongestRunUs);
    return setrlimit(RLIMIT_RTTIME, &rl) == 0;
}

} // namespace

SoundPriority::Grant SoundPriority::raise()
{
    const pid_t tid = pid_t(syscall(SYS_gettid));
    if (limitRealtimeRun()) {
        sched_param p = {};
        p.sched_priority = RealtimePriority;
        // Children of a real-time thread start at the normal priority.
        if (pthread_setschedparam(pthread_self(), SCHED_RR | SCHED_RESET_ON_FORK, &p) == 0)
            return Realtime;
        if (askRealtimeKit(uint64_t(tid), true, RealtimePriority))
            return Realtime;
    }
    if (setpriority(PRIO_PROCESS, id_t(tid), NiceLevel) == 0)
        return Nice;
    if (askRealtimeKit(uint64_t(tid), false, NiceLevel))
        return Nice;
    return None;
}
