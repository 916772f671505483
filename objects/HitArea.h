#ifndef HITAREA_H
#define HITAREA_H

// An axis-aligned rectangle placed relative to a movable base point. Both
// edges belong to it: width 37 covers 38 pixel columns.
class CHitArea
{
public:
    enum {
        HIT_INSIDE = 0,
        HIT_PARTIAL = 1,
        HIT_OUTSIDE = 2
    };

    CHitArea();
    CHitArea(int offsetX, int offsetY, int width, int height);
    CHitArea(const CHitArea &other) = default;
    CHitArea &operator=(const CHitArea &other);

    void SetBasePos(int x, int y);
    int GetWidth() const;
    int GetHeight() const;
    int GetPosX() const;
    int GetPosY() const;

    // Classifies this rectangle against other by testing only this one's
    // top-left and far corners.
    int Compare(const CHitArea *other) const;

private:
    int m_nBaseX;
    int m_nBaseY;
    int m_nOffsetX;
    int m_nOffsetY;
    int m_nWidth;
    int m_nHeight;
};

#endif
