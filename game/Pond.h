#ifndef POND_H
#define POND_H

// The area of the frame the fish swim in, from its top-left corner.
constexpr int PondWidth = 240;
constexpr int PondHeight = 290;

// The stylus holds the scoop this far in from its top-left corner.
constexpr int ScoopGrip = 24;

#endif
