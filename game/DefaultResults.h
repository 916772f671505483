#ifndef DEFAULTRESULTS_H
#define DEFAULTRESULTS_H

// The table a level starts with when its file is missing or unreadable.
struct DefaultResult { const char *name; int score; };

// Registered in this order; a smaller time ranks higher.
inline constexpr DefaultResult DefaultResults[10] = {
    {"OXU", 240},   {"PLOMA", 270}, {"RIVAD", 280}, {"VAP", 290},  {"WOQ", 300},
    {"BRUX", 310},  {"LUNEP", 320}, {"SOTAV", 330}, {"FENO", 340}, {"HOWK", 350},
};

#endif
