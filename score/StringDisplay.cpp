/*
 * Keeps pictures and their characters in two arrays that share an index. The constructor fills
 * both, and lookups then run either way: from a character to its picture for drawing, or from a
 * picture's address back to its character. The special pictures have no character and are reached
 * by index alone.
 */
#include "score/StringDisplay.h"

#include <QPainter>
#include <QString>

#include "platform/Resource.h"

CStringDisplay::CStringDisplay()
{
    for (QChar &ch : m_GlyphChar)
        ch = QChar();
    loadImage();
}

void CStringDisplay::loadImage()
{
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    for (int i = 0; i < letters.size(); ++i) {
        Resource::loadPixmap(m_Glyph[i], letters.mid(i, 1));
        m_GlyphChar[i] = letters.at(i);
    }
    // The letters took slots 0 to 25, so these two fill the last of the 28.
    Resource::loadPixmap(m_Glyph[26], QStringLiteral("dot"));
    m_GlyphChar[26] = QLatin1Char('.');
    Resource::loadPixmap(m_Glyph[27], QStringLiteral("Hihun"));
    m_GlyphChar[27] = QLatin1Char('-');

    Resource::loadPixmap(m_Special[IMG_LEFT], QStringLiteral("arrow2"));
    Resource::loadPixmap(m_Special[IMG_RIGHT], QStringLiteral("arrow1"));
    Resource::loadPixmap(m_Special[IMG_DEL], QStringLiteral("del"));
}

int CStringDisplay::getImageIndex(QChar ch)
{
    for (int i = 0; i < GlyphCount; ++i) {
        if (m_GlyphChar[i] == ch)
            return i;
    }
    // Matching is exact: lower case letters and spaces have no picture.
    return -1;
}

QPixmap *CStringDisplay::GetImage(QChar ch)
{
    const int index = getImageIndex(ch);
    return index < 0 ? nullptr : &m_Glyph[index];
}

QPixmap *CStringDisplay::GetImage(int index)
{
    if (index < 0 || index >= SpecialCount)
        return nullptr;
    return &m_Special[index];
}

QChar CStringDisplay::GetImageCh(QPixmap *picture)
{
    for (int i = 0; i < GlyphCount; ++i) {
        if (picture == &m_Glyph[i])
            return m_GlyphChar[i];
    }
    return QLatin1Char(' ');
}

void CStringDisplay::Draw(QPainter *painter, QString *text, int x, int y)
{
    // The first glyph's width spaces every character, and one without a picture leaves its cell
    // blank: with a width of 10, the third character starts at x + 20.
    const int cell = m_Glyph[0].width();
    for (int i = 0; i < text->size(); ++i) {
        const int index = getImageIndex(text->at(i));
        if (index >= 0)
            painter->drawPixmap(x + i * cell, y, m_Glyph[index]);
    }
}

void CStringDisplay::Draw(QPainter *painter, int index, int x, int y)
{
    if (index < 0 || index >= SpecialCount)
        return;
    painter->drawPixmap(x, y, m_Special[index]);
}
