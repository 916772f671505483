#ifndef TEXTLINE_H
#define TEXTLINE_H

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRgb>
#include <QString>

class QPainter;

// One line of the game's lettering. It is laid out and rasterised only when
// its words, pen colour or font change, into a picture of its own; every
// frame after that puts down the picture. Text drawn into a clear picture
// and then laid over the frame comes out pixel for pixel as text drawn
// straight onto it (the game's frame has no transform), at a small part of
// the cost: a line through Qt's text path costs about as much as the rest
// of a frame.
class CTextLine
{
public:
    // Draws text in the painter's pen colour and font with the left end of
    // its baseline at (x, y).
    void draw(QPainter *p, int x, int y, const QString &text);

private:
    void render(const QFont &font, QRgb colour, const QString &text);

    QString m_Text;
    QFont m_Font;
    QRgb m_Colour = 0;
    bool m_bValid = false;
    QImage m_Image;
    QPoint m_Offset; // of the picture's top left from the baseline's left end
};

#endif
