// Small drawing toolkit shared by every picture: canvases, supersampling,
// blur, compositing, path helpers and a seeded noise source.
//
// Every canvas is premultiplied ARGB32 and only becomes straight alpha when
// it is written, by our own exact arithmetic: Qt's painting onto
// premultiplied pixels gives the same result on every x86-64 processor, but
// its conversion to straight alpha does not (it rounds a reciprocal
// estimate that differs from processor to processor).
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <cstdint>
#include <functional>

namespace art {

// One finished picture and the name the game loads it by.
struct Picture
{
    QString name;
    QImage image;
};

// Transparent premultiplied picture with a fixed resolution tag, so the PNG
// bytes never depend on the machine's screen.
QImage blank(int w, int h);

QImage premultiplied(const QImage &img);

// Straight-alpha ARGB32, rounded to nearest; clear pixels become 0.
QImage straight(const QImage &img);

// Runs fn on a canvas `ss` times larger (the painter is already scaled, so fn
// draws in final pixels) and box-filters the result down to w x h.
QImage supersampled(int w, int h, const std::function<void(QPainter &)> &fn, int ss = 6);

QImage downsample(const QImage &big, int factor);

// Gaussian blur of the premultiplied pixels; outside the picture is clear.
QImage blurred(const QImage &img, double sigma);

// Same alpha shape, every pixel recoloured to c with its alpha times opacity.
QImage recoloured(const QImage &img, const QColor &c, double opacity = 1.0);

// Draws src over dst at (x, y) with the given mode.
void compose(QImage &dst, const QImage &src, int x = 0, int y = 0,
             QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver);

// A soft glow around the opaque parts of shape: blurred, tinted, strengthened.
QImage glowOf(const QImage &shape, const QColor &c, double sigma, double strength);

// Writes an RGBA PNG (or a palette PNG for an Indexed8 image); false when
// the file could not be written.
bool savePng(const QImage &img, const QString &path);

// Absolute path commands "M x y", "L x y", "Q x1 y1 x y", "C x1 y1 x2 y2 x y",
// "Z"; letters and numbers separated by spaces or commas.
QPainterPath parsePath(const char *d);

// Family of the font in fontFile, loaded once; empty when the file is
// missing or holds no font.
QString loadFont(const QString &fontFile);

// Outline of text in the face loaded from fontFile. A face that cannot be
// loaded, or that draws nothing for the text, ends the program with a
// message naming the file: no picture is ever made without its lettering.
QPainterPath textPath(const QString &fontFile, const QString &text, qreal pixelSize = 100.0);

// p scaled uniformly (and centred) into box.
QPainterPath fitted(const QPainterPath &p, const QRectF &box);

// Broad-nib pen: stamps a rotated ellipse (major x minor, at angleDeg) along
// the centre line, shrinking it over the first taperIn and last taperOut
// fraction of the length. Draw with antialiasing off on a supersampled canvas
// so that the stamps form an exact union.
void brush(QPainter &p, const QPainterPath &centre, qreal major, qreal minor,
           qreal angleDeg, qreal taperIn = 0.15, qreal taperOut = 0.15);

// Deterministic noise (xorshift32); the same seed gives the same pictures.
class Rng
{
public:
    explicit Rng(uint32_t seed) : m_state(seed ? seed : 0x9e3779b9u) {}
    uint32_t next();
    double unit();                      // [0, 1)
    double range(double lo, double hi); // [lo, hi)

private:
    uint32_t m_state;
};

QColor mix(const QColor &a, const QColor &b, double t);

} // namespace art
