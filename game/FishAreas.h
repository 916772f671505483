#ifndef FISHAREAS_H
#define FISHAREAS_H

// Where head and body lie in each heading's picture of the two fish kinds.
// The catch test uses these rectangles, not the pictures, so the art
// generator places each fish so that they lie on it. Plain data, so that
// the generator can build without the game.
namespace FishAreas {

// Relative to the picture's top-left corner; edges are inclusive, so a
// rectangle covers w + 1 by h + 1 pixels.
struct Rect { int x, y, w, h; };
struct List { int count; Rect rects[3]; };

constexpr int TypeCount = 8;

// Indexed by CFish::AREA_TYPE.
inline constexpr List GoldFish[TypeCount] = {
    {1, {{6, 7, 12, 9}}},                                   // AREA_LEFT
    {1, {{17, 6, 11, 8}}},                                  // AREA_RIGHT
    {1, {{6, 7, 9, 11}}},                                   // AREA_UP
    {1, {{7, 17, 9, 12}}},                                  // AREA_DOWN
    {3, {{1, 1, 9, 10}, {10, 5, 3, 10}, {15, 9, 3, 8}}},    // AREA_LEFT_UP
    {3, {{2, 19, 6, 8}, {9, 12, 3, 10}, {13, 10, 4, 9}}},   // AREA_LEFT_DOWN
    {3, {{21, 1, 3, 12}, {15, 7, 4, 9}, {12, 12, 3, 7}}},   // AREA_RIGHT_UP
    {3, {{11, 10, 4, 9}, {16, 15, 6, 9}, {22, 18, 5, 10}}}, // AREA_RIGHT_DOWN
};

inline constexpr List BlackFish[TypeCount] = {
    {1, {{4, 7, 10, 9}}},                                  // AREA_LEFT
    {1, {{19, 7, 10, 9}}},                                 // AREA_RIGHT
    {1, {{7, 4, 9, 10}}},                                  // AREA_UP
    {1, {{8, 16, 7, 12}}},                                 // AREA_DOWN
    {3, {{7, 7, 6, 6}, {10, 15, 2, 3}, {15, 10, 3, 7}}},   // AREA_LEFT_UP
    {3, {{7, 16, 7, 6}, {9, 14, 9, 1}, {15, 16, 2, 3}}},   // AREA_LEFT_DOWN
    {3, {{15, 10, 2, 7}, {18, 7, 6, 6}, {18, 14, 5, 2}}},  // AREA_RIGHT_UP
    {3, {{13, 15, 6, 2}, {14, 18, 1, 5}, {16, 18, 7, 6}}}, // AREA_RIGHT_DOWN
};

// The picture each area type is drawn with, as the number in its file
// name (goldfish<n>_small, fish2_<n>_small): 1 up, 2 down, 3 left, 4 right,
// 5 up-right, 6 up-left, 7 down-right, 8 down-left.
inline constexpr int PictureNumber[TypeCount] = {3, 4, 1, 2, 6, 8, 5, 7};

} // namespace FishAreas

#endif
