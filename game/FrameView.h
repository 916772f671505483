#ifndef FRAMEVIEW_H
#define FRAMEVIEW_H

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

class QPainter;

// Where the game's frame shows in a widget of any size, and the way back
// from a point of the widget to a pixel of the frame.
//
// The frame is shown at the largest whole number of device pixels per game
// pixel that fits, every game pixel an exact square of them, centred, with
// a plain dark border round it. Only where not even one device pixel per
// game pixel fits (a widget smaller than the frame in device pixels, as a
// scale factor below 1 gives) is it shrunk smoothly to the largest size
// that fits: all of the game stays in view, if no longer crisp.
class CFrameView
{
public:
    static const QColor Border;

    // widget: the widget's size in its own (logical) pixels; dpr: its
    // device pixel ratio.
    CFrameView(QSize frame, QSize widget, qreal dpr);

    // Device pixels per game pixel, a whole number; 0 when the frame is
    // shrunk to fit.
    int scale() const { return m_nScale; }
    // The frame's place, in device pixels of the widget.
    QRect target() const { return m_Target; }
    // The widget's size in device pixels.
    QSize deviceSize() const { return m_DeviceSize; }

    // The frame pixel under a point of the widget (logical pixels, as
    // events give them). Points outside the frame give pixels outside it
    // too (negative, or past its width and height) and false.
    bool toFrame(QPointF widgetPos, QPoint *framePos) const;

    // The part of the widget (logical pixels) that shows a rectangle of
    // the frame, rounded outwards: what to repaint when only that part of
    // the frame changed.
    QRect toWidget(const QRect &frameRect) const;

    // Shows frame on a painter open on the widget: the border and the
    // frame, each device pixel written once.
    void draw(QPainter *screen, const QImage &frame) const;

    // Writes frame at `at` of dest with every pixel an n x n block, and
    // fills the rest of rect with fill: one pass over rect, rows of the
    // same frame row copied whole. dest and frame hold 32-bit pixels with
    // an opaque alpha byte (RGB32 into RGB32 or (A)RGB32(_Premultiplied)).
    static void replicate(const QImage &frame, QImage *dest, const QRect &rect, QPoint at, int n,
                          QRgb fill);

    // Whether replicate can write straight into an image of this format.
    static bool canReplicateInto(QImage::Format format);

private:
    QSize m_Frame;
    qreal m_dDpr;
    QSize m_DeviceSize;
    int m_nScale;
    QRect m_Target;
};

#endif
