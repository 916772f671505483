/*
 * Stores the character and type unchecked at construction and hands them back unchanged.
 */
#include "score/StringBtn.h"

CStringBtn::CStringBtn(QPixmap *image, QChar ch, int x, int y, int type)
    : CButton(image, x, y), m_Char(ch), m_nType(type)
{
}

QChar CStringBtn::GetChar()
{
    return m_Char;
}

int CStringBtn::GetType()
{
    return m_nType;
}
