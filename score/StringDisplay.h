#ifndef STRINGDISPLAY_H
#define STRINGDISPLAY_H

#include <QChar>
#include <QPixmap>

class QPainter;
class QString;

// The game's own lettering: capitals, full stop and hyphen as small
// pictures drawn in fixed cells, plus the three special keys of the name
// entry. Pictures handed out are borrowed pointers into this instance, and
// their identity maps them back to their characters.
class CStringDisplay
{
public:
    enum { IMG_LEFT = 0, IMG_RIGHT = 1, IMG_DEL = 2 };

    static constexpr int GlyphCount = 28;
    static constexpr int SpecialCount = 3;

    CStringDisplay();

    CStringDisplay(const CStringDisplay &) = delete;
    CStringDisplay &operator=(const CStringDisplay &) = delete;

    void loadImage();

    int getImageIndex(QChar ch);
    QPixmap *GetImage(QChar ch);
    QPixmap *GetImage(int index);
    QChar GetImageCh(QPixmap *picture);

    void Draw(QPainter *painter, QString *text, int x, int y);
    void Draw(QPainter *painter, int index, int x, int y);

private:
    QPixmap m_Glyph[GlyphCount];
    QChar m_GlyphChar[GlyphCount];
    QPixmap m_Special[SpecialCount];
};

#endif
