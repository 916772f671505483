/*
 * Draws a picture and tests points against a rectangle fixed at construction; the picture must
 * stay alive while it is set.
 */
#include "score/button.h"

#include <QPainter>
#include <QPixmap>

// Without a picture the size is 0 by 0, so isOn answers only for the point x, y itself.
CButton::CButton(QPixmap *image, int x, int y)
    : m_pImage(image), m_nPosX(x), m_nPosY(y),
      m_nWidth(image ? image->width() : 0),
      m_nHeight(image ? image->height() : 0)
{
}

CButton::~CButton()
{
}

void CButton::draw(QPainter *painter)
{
    if (m_pImage)
        painter->drawPixmap(m_nPosX, m_nPosY, *m_pImage);
}

// Both edges count: a 16 x 16 picture answers for 17 x 17 points.
bool CButton::isOn(int x, int y)
{
    return m_nPosX <= x && x <= m_nPosX + m_nWidth
        && m_nPosY <= y && y <= m_nPosY + m_nHeight;
}

int CButton::getPosX()
{
    return m_nPosX;
}

int CButton::getPosY()
{
    return m_nPosY;
}

QPixmap *CButton::GetImage()
{
    return m_pImage;
}

void CButton::SetImage(QPixmap *image)
{
    m_pImage = image;
}
