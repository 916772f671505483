#ifndef PICTURELAYERS_H
#define PICTURELAYERS_H

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QVector>

class QPainter;

// A run of pictures drawn in one order, kept as a few transparent pictures
// of their own that the frame takes in one draw each. Pictures whose
// visible parts overlap go to different layers, later ones higher, so that
// every frame pixel is blended with the very same picture pixels, in the
// same order, as when each picture is drawn alone: the result is the same
// to the last bit, at a fraction of the calls.
class CPictureLayers
{
public:
    struct Placed
    {
        const QPixmap *pixmap;
        QPoint at;
    };

    void build(const QVector<Placed> &run);
    // Draws the run moved by offset; with a painter that would not put the
    // layers down exactly, picture by picture.
    void draw(QPainter *p, QPoint offset = QPoint()) const;

    // Whether a painter puts the layers down exactly as it would the
    // pictures one by one: blending over what is there, without scaling.
    static bool drawsExactly(const QPainter *p);

    // The smallest rectangle holding every pixel that is not fully clear: a
    // picture drawn from it alone puts the same pixels on the frame.
    static QRect visibleRect(const QPixmap &pixmap);

private:
    QVector<Placed> m_Run;
    QVector<QImage> m_Images;
    QVector<QPoint> m_Origins;
};

#endif
