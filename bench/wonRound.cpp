// Loaded into the real game (LD_PRELOAD) by measure.sh to reach the clear
// screen as a player does. Until the process gets SIGUSR1 the C library's
// generator answers 288 to every draw, as in the tests that win a round:
// every fish a goldfish heading right, all fifteen in one stack in the
// pond's bottom-right corner, caught by one lift. The script sends the
// signal once that lift was heard; from then on the draws come from a
// generator of a fixed seed, so the fireworks launch and their cues play,
// the same way on every run.
#include <signal.h>

#include <cstdint>

namespace {

volatile sig_atomic_t g_won = 0;
// std::minstd_rand by hand: the C++ library's would do, but this keeps the
// module free of it.
uint32_t g_state = 20261231;

void onWon(int)
{
    g_won = 1;
}

__attribute__((constructor)) void installWonSignal()
{
    struct sigaction sa = {};
    sa.sa_handler = onWon;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &sa, nullptr);
}

} // namespace

extern "C" {

int rand(void)
{
    if (!g_won)
        return 288;
    g_state = uint32_t(uint64_t(g_state) * 48271u % 2147483647u);
    return int(g_state);
}

// The game seeds from the clock; both sequences ignore it.
void srand(unsigned int)
{
}

}
