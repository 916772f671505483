// Loaded into the real game (LD_PRELOAD) by the tests that must win a
// round: the C library's generator answers 288 to every draw, so every fish
// is a goldfish heading right, put at (288, 288) and held in the pond's
// bottom-right corner from its first step, all fifteen in one stack that a
// single lift catches. No firework ever launches.
extern "C" {

int rand(void)
{
    return 288;
}

void srand(unsigned int)
{
}

}
