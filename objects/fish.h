#ifndef FISH_H
#define FISH_H

#include "objects/HitArea.h"
#include "objects/sprite.h"

class QPixmap;

// One fish: an exact floating-point position, one of 24 headings, a speed,
// random turns and bounces off the pond's edges.
class CFish : public CSprite
{
public:
    enum LEVEL {
        LEVEL_HARD = 0,
        LEVEL_EASY = 1
    };

    enum AREA_TYPE {
        AREA_LEFT = 0,
        AREA_RIGHT = 1,
        AREA_UP = 2,
        AREA_DOWN = 3,
        AREA_LEFT_UP = 4,
        AREA_LEFT_DOWN = 5,
        AREA_RIGHT_UP = 6,
        AREA_RIGHT_DOWN = 7
    };

    static constexpr int WayCount = 24;
    static constexpr int AreaTypeCount = 8;

    CFish(int pondWidth, int pondHeight, int boxWidth, int boxHeight, QPixmap *images);
    ~CFish() override;
    CFish(const CFish &) = delete;
    CFish &operator=(const CFish &) = delete;

    void CFishInit(int pondWidth, int pondHeight, int boxWidth, int boxHeight, QPixmap *images);
    int makerad();
    void setImageList(QPixmap *images);
    void setWay(int way);
    void randset();
    void draw(QPainter *p) override;

    bool cheak_x(int x) const;
    bool cheak_y(int y) const;
    void set_real_x();
    void set_real_x_slow();
    void set_real_y();
    void set_real_y_slow();
    void movefast();
    void moveslow();
    void initSpeed(LEVEL level);

    void setHitArea(AREA_TYPE type, CHitArea **areas, int count);
    int checkUpperNet(CHitArea *net);

    // Which of the eight pictures and which rectangle list a heading uses.
    static int imageIndexOf(int way);
    static AREA_TYPE areaTypeOf(int way);

    // Direct access to the exact state, for set-ups that need a fish at a
    // precise place.
    double getRealX() const { return m_dRealX; }
    double getRealY() const { return m_dRealY; }
    void setRealPos(double x, double y);
    int getWay() const { return m_nWay; }
    double getRad() const { return m_dRad; }
    double getSpeed() const { return m_dSpeed; }
    void setSpeed(double speed) { m_dSpeed = speed; }
    int getBoxWidth() const { return m_nImageWidth; }
    int getBoxHeight() const { return m_nImageHeight; }
    QPixmap *getImageList() const { return m_pImageList; }
    int getHitAreaCount(AREA_TYPE type) const;
    const CHitArea *getHitArea(AREA_TYPE type, int index) const;

private:
    // The two halves of an axis step; speedRange is 7 (fast) or 4 (slow).
    void stepX(int speedRange);
    void stepY(int speedRange);
    void syncPos();

    int m_nImageWidth;
    int m_nImageHeight;
    int m_nPondHeight;
    int m_nPondWidth;
    double m_dWayRad[WayCount];
    double m_dRad;
    double m_dSpeed;
    int m_nWay;
    double m_dRealX;
    double m_dRealY;
    QPixmap *m_pImageList;
    CHitArea *m_pHitAreaList[AreaTypeCount];
    int m_nHitAreaCount[AreaTypeCount];
};

#endif
