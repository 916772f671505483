/*
 * Places a rectangle at a movable base point plus a fixed offset and tells how far it lies within
 * another. Both constructors leave the base at 0, 0, so SetBasePos has to run before a position or
 * a comparison means anything elsewhere. Compare reads the current base of both rectangles, so one
 * that was not moved along is judged at its old place.
 */
#include "objects/HitArea.h"

CHitArea::CHitArea()
    : m_nBaseX(0), m_nBaseY(0), m_nOffsetX(0), m_nOffsetY(0), m_nWidth(0), m_nHeight(0)
{
}

CHitArea::CHitArea(int offsetX, int offsetY, int width, int height)
    : m_nBaseX(0), m_nBaseY(0),
      m_nOffsetX(offsetX), m_nOffsetY(offsetY), m_nWidth(width), m_nHeight(height)
{
}

CHitArea &CHitArea::operator=(const CHitArea &other)
{
    m_nBaseX = other.m_nBaseX;
    m_nBaseY = other.m_nBaseY;
    m_nOffsetX = other.m_nOffsetX;
    m_nOffsetY = other.m_nOffsetY;
    m_nWidth = other.m_nWidth;
    m_nHeight = other.m_nHeight;
    return *this;
}

void CHitArea::SetBasePos(int x, int y)
{
    m_nBaseX = x;
    m_nBaseY = y;
}

int CHitArea::GetWidth() const
{
    return m_nWidth;
}

int CHitArea::GetHeight() const
{
    return m_nHeight;
}

int CHitArea::GetPosX() const
{
    return m_nBaseX + m_nOffsetX;
}

int CHitArea::GetPosY() const
{
    return m_nBaseY + m_nOffsetY;
}

namespace {

// Inclusive on both ends: a rectangle of width w spans w + 1 pixels. Edges
// are summed in 64 bits: nothing bounds the positions and sizes handed in,
// and their sums must not overflow.
bool inRange(long long v, long long lo, long long len)
{
    return lo <= v && v <= lo + len;
}

}

// Counts how many of this rectangle's two tested corners lie in other, so swapping the two can
// change the answer. Example: a 5 by 5 area at 10, 10 against a 12 by 12 one at 0, 0 has 10, 10 in
// and 15, 15 out: HIT_PARTIAL.
int CHitArea::Compare(const CHitArea *other) const
{
    const long long bx = static_cast<long long>(other->m_nBaseX) + other->m_nOffsetX;
    const long long by = static_cast<long long>(other->m_nBaseY) + other->m_nOffsetY;
    const long long bw = other->m_nWidth;
    const long long bh = other->m_nHeight;

    const long long ax = static_cast<long long>(m_nBaseX) + m_nOffsetX;
    const long long ay = static_cast<long long>(m_nBaseY) + m_nOffsetY;
    const long long ax2 = ax + m_nWidth;
    const long long ay2 = ay + m_nHeight;

    int corners = 0;
    if (inRange(ax, bx, bw) && inRange(ay, by, bh))
        ++corners;
    if (inRange(ax2, bx, bw) && inRange(ay2, by, bh))
        ++corners;

    if (corners == 2)
        return HIT_INSIDE;
    if (corners == 1)
        return HIT_PARTIAL;
    return HIT_OUTSIDE;
}
