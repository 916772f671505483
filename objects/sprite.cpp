#include "objects/sprite.h"

// Hidden at the origin until the derived constructor places and shows it.
CSprite::CSprite()
    : m_bVisible(false), m_nPosX(0), m_nPosY(0)
{
}

CSprite::~CSprite()
{
}

void CSprite::draw(QPainter *)
{
}

void CSprite::setPos(int x, int y)
{
    m_nPosX = x;
    m_nPosY = y;
}

int CSprite::getPosX() const
{
    return m_nPosX;
}

int CSprite::getPosY() const
{
    return m_nPosY;
}

bool CSprite::getVisible() const
{
    return m_bVisible;
}

void CSprite::setVisible(bool visible)
{
    m_bVisible = visible;
}
