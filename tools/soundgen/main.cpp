// Writes the game's sound cues: poo.wav (the scoop lifted out of the
// water), fire1.wav (a firework launched) and fire2.wav (its burst).
//
//   soundgen [folder]     default: the project's sounds/ folder
//
// The output is the same bytes on every run.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Cues.h"
#include "Wav.h"

namespace {

const int Rate = 22050;
const double PeakDb = -3.0;

struct Cue
{
    const char *file;
    Signal (*make)(int);
    double fadeIn;  // seconds
    double fadeOut; // seconds
};

const Cue Cues[] = {
    {"poo.wav", makePoo, 0.002, 0.040},
    {"fire1.wav", makeFire1, 0.010, 0.050},
    {"fire2.wav", makeFire2, 0.001, 0.080},
};

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: %s [output folder]\n", argv[0]);
        return 2;
    }
    const std::string folder = argc == 2 ? argv[1] : SOUNDGEN_SOUNDS_DIR;
    const double peak = std::pow(10.0, PeakDb / 20.0);

    int failures = 0;
    for (const Cue &cue : Cues) {
        Signal s = cue.make(Rate);
        normalise(s, peak);
        // Fade after scaling, so the ends are exactly silent.
        applyFades(s, static_cast<int>(cue.fadeIn * Rate), static_cast<int>(cue.fadeOut * Rate));
        const std::string path = folder + "/" + cue.file;
        if (!writeFile(path, encodeWav(toPcm16(s), Rate))) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
            ++failures;
            continue;
        }
        std::printf("%s: %.3f s\n", path.c_str(), double(s.size()) / Rate);
    }
    return failures ? 1 : 0;
}
