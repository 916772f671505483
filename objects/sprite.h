#ifndef SPRITE_H
#define SPRITE_H

class QPainter;

// Base of everything drawn over the water: the fish and the scoop.
class CSprite
{
public:
    CSprite();
    virtual void draw(QPainter *p);
    virtual ~CSprite();

    void setPos(int x, int y);
    int getPosX() const;
    int getPosY() const;
    bool getVisible() const;
    void setVisible(bool visible);

protected:
    bool m_bVisible;
    int m_nPosX;
    int m_nPosY;
};

#endif
