#ifndef NET_H
#define NET_H

#include <QImage>

#include "objects/HitArea.h"
#include "objects/sprite.h"

class QColor;
class QPixmap;

// The paper scoop: three pictures (dry, wet, torn), a catching rectangle that
// moves with it, a water flag and a paper strength that wears down.
class Cnet : public CSprite
{
public:
    static constexpr int HitWidth = 37;
    static constexpr int HitHeight = 38;

    // images: dry, wet and torn picture, in that order (borrowed).
    Cnet(QPixmap *images, int strength);
    ~Cnet() override;
    Cnet(const Cnet &) = delete;
    Cnet &operator=(const Cnet &) = delete;

    void draw(QPainter *p) override;

    // Both return true when the paper is torn afterwards (strength 0).
    bool minusdamage();
    bool minusdamage(int amount);

    void setinwater(bool inWater);
    bool isInWater() const;
    void setdamage(int damage);
    int getdamage() const;
    int getMaxDamage() const;
    void init(int x, int y, int strength);
    // Hides CSprite::setPos: the catching rectangle has to follow.
    void setPos(int x, int y);
    CHitArea GetHitArea() const;
    void drawDamageBar(QPainter *p, int x, int y, int width, int stripeHeight);

private:
    static QColor stripeColor(int k);

    CHitArea *m_pHitArea;
    QPixmap *m_pImgDry;
    QPixmap *m_pImgWet;
    QPixmap *m_pImgTorn;
    int m_nDamage;
    int m_nMaxDamage;
    bool m_bInWater;

    // The gauge as last drawn, a solid picture copied in one go: nine small
    // fills cost more in Qt's set-up than in pixels.
    QImage m_GaugeImage;
    int m_nGaugeWidth = -1;
    int m_nGaugeStripe = -1;
    int m_nGaugeBar = -1;
};

#endif
