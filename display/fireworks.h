#ifndef FIREWORKS_H
#define FIREWORKS_H

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

class QPainter;

// One firework of the clear screen: waits, rises as a white dot from the
// bottom edge, bursts into four rings of coloured dots, then waits again.
// It moves one step per call of dispFire, i.e. per frame.
class CFireWorks
{
public:
    enum { FIRE_IDLE = 0, FIRE_RISING = 1, FIRE_FLOWER = 2 };

    CFireWorks(int width, int height);
    virtual ~CFireWorks();

    void makePosTable(int radius, int count, int *table);
    void goUp();
    void dispFire(QPainter *p);
    QColor dispFireFlower(int count, QPainter *p, QColor color, int *table);
    void reset();
    void playShotSound();
    void playExpandSound();

    // Read access for tests; ring is 0 ... 3 (rings 1 ... 4).
    int state() const { return m_nFireState; }
    int startX() const { return m_nStartX; }
    int startY() const { return m_nStartY; }
    int centerX() const { return m_nCenterX; }
    int centerY() const { return m_nCenterY; }
    int fireX() const { return m_nFireX; }
    int fireY() const { return m_nFireY; }
    int flowerCount() const { return m_nFlowerCount; }
    QColor ringColor(int ring) const;
    int ringCountdown(int ring) const;
    int ringPoints(int ring) const;
    const int *posTable(int ring) const;
    // Where the next dispFire puts pixels, from the state it is in now
    // (empty where it puts none): the rising spark, or every ring of the
    // burst.
    QRect nextDrawRect() const;

private:
    CFireWorks(const CFireWorks &) = delete;
    CFireWorks &operator=(const CFireWorks &) = delete;

    int *ringTable(int ring);
    QColor nextFlowerColor(QColor color, int *table);
    void drawRing(QPainter *p, int count, const int *table, QColor c);
    void drawBurst(QPainter *p);
    // Where the four rings' dots lie, relative to the centre.
    QRect burstExtent() const;

    // The four rings' dots as one picture, laid over the frame in a single
    // draw: Qt's per-dot fills cost far more than the pixels they write.
    // Rebuilt when a ring's colour changes.
    QImage m_BurstImage;
    QPoint m_BurstOrigin; // offset of the picture's top left from the centre
    QRgb m_BurstColor[4] = {};

    int m_nStartX;
    int m_nStartY;
    int m_nCenterX;
    int m_nCenterY;
    int m_nFireX;
    int m_nFireY;
    int m_nFlowerCount;
    int m_nAreaWidth;
    int m_nAreaHeight;
    int m_PosTable1[22];
    int m_PosTable2[32];
    int m_PosTable3[42];
    int m_PosTable4[62];
    QColor m_FlowerColor[4];
    int m_nFireState;
};

#endif
