#ifndef SOUNDGEN_CUES_H
#define SOUNDGEN_CUES_H

#include "Dsp.h"

// The three cues of the game, unscaled and without fades; main() finishes
// them. Each takes the sample rate.
Signal makePoo(int rate);   // the scoop lifted out of the water
Signal makeFire1(int rate); // a firework launched
Signal makeFire2(int rate); // a firework bursting

#endif
