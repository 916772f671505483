/*
 * Paints a round paper scoop back to front: handle, then the paper for the chosen state, then the
 * ring. The ring comes last because it hides both the handle's root and the paper's rim. All parts
 * are placed from one centre and two radii, so a change to those moves everything together. The
 * random fibres and rips start from constant seeds.
 */
#include "Scoop.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QtMath>
#include <cmath>

namespace scoop {

namespace {

// The catching rectangle covers columns 0..37 and rows 0..38, so the ring
// is centred on it and its rim runs along the rectangle's edges.
const QPointF kCentre(19.0, 19.5);
// Around the centre, the outer radius spans x 0.2 to 37.8 and y 0.7 to 38.3, and the band between
// the radii is 3.1 wide.
const double kOuter = 18.8, kInner = 15.7;

void paintHandle(QPainter &p)
{
    // A little flatter than the diagonal, so it reaches into the wider side.
    const double a = qDegreesToRadians(40.0);
    // dir points down-right along the handle and side is dir turned a quarter, pointing down-left.
    // All handle points are built from these two.
    const QPointF dir(std::cos(a), std::sin(a)), side(-std::sin(a), std::cos(a));
    // The handle starts 1.5 inside the outer radius so that no gap shows at the ring. Its end lies
    // near (47.8, 43.7), so the round cap of radius 2.8 still fits the 53 x 49 frame.
    const QPointF from = kCentre + dir * (kOuter - 1.5), to = kCentre + dir * 37.6;
    QPainterPath handle;
    handle.moveTo(from + side * 2.3);
    handle.lineTo(to + side * 2.8);
    // Qt counts arc angles counter-clockwise, so a handle 40 degrees below the x axis has its
    // lower-left side at 270 - 40 = 230. The half turn from there passes round the tip to the
    // opposite side; a new handle angle needs a new start value here.
    handle.arcTo(QRectF(to - QPointF(2.8, 2.8), QSizeF(5.6, 5.6)), 230, 180);
    handle.lineTo(from - side * 2.3);
    handle.closeSubpath();
    QLinearGradient g(kCentre + dir * 30 + side * 2.6, kCentre + dir * 30 - side * 2.6);
    g.setColorAt(0.0, QColor(150, 12, 30));
    g.setColorAt(0.35, QColor(226, 40, 58));
    g.setColorAt(0.6, QColor(255, 120, 128));
    g.setColorAt(1.0, QColor(170, 20, 36));
    p.setPen(QPen(QColor(96, 6, 18), 0.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(g);
    p.drawPath(handle);
    // Grip bands near the end.
    p.setPen(QPen(QColor(120, 8, 24, 200), 0.8, Qt::SolidLine, Qt::FlatCap));
    for (double d : {32.5, 35.0})
        p.drawLine(kCentre + dir * d + side * 2.6, kCentre + dir * d - side * 2.6);
}

QPainterPath disc(double r)
{
    QPainterPath d;
    d.addEllipse(kCentre, r, r);
    return d;
}

void paintFibres(QPainter &p, const QColor &c, uint32_t seed, int count)
{
    art::Rng rng(seed);
    p.setPen(QPen(c, 0.35, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < count; ++i) {
        // The square root spreads the fibres evenly over the area; a plain random radius would
        // crowd them at the centre. A draw of 0.25 gives half the radius, which encloses a quarter
        // of the disc.
        const double a = rng.range(0, 2 * M_PI), r = std::sqrt(rng.unit()) * (kInner - 0.5);
        const QPointF at = kCentre + QPointF(std::cos(a), std::sin(a)) * r;
        const double d = rng.range(0, 2 * M_PI), l = rng.range(0.8, 2.2);
        // A fibre may start 0.5 inside the inner radius and run 2.2 outwards, so callers clip to
        // the paper.
        p.drawLine(at, at + QPointF(std::cos(d), std::sin(d)) * l);
    }
}

void paintDryPaper(QPainter &p)
{
    QRadialGradient g(kCentre + QPointF(-3, -3), kInner + 3);
    g.setColorAt(0.0, QColor(255, 255, 255, 250));
    g.setColorAt(0.75, QColor(246, 246, 242, 245));
    g.setColorAt(1.0, QColor(214, 214, 222, 245));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    // The paper reaches 0.6 under the ring, so no pond shows through between them.
    p.drawPath(disc(kInner + 0.6));
    p.save();
    p.setClipPath(disc(kInner));
    paintFibres(p, QColor(180, 180, 196, 60), 11, 90);
    p.restore();
}

void paintWetPaper(QPainter &p)
{
    QRadialGradient g(kCentre + QPointF(-4, -4), kInner + 4);
    g.setColorAt(0.0, QColor(226, 240, 255, 150));
    g.setColorAt(0.7, QColor(150, 190, 250, 140));
    g.setColorAt(1.0, QColor(90, 130, 220, 170));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(disc(kInner + 0.6));
    p.save();
    p.setClipPath(disc(kInner));
    // Same seed as the dry paper but fewer fibres, so these are the first 60 of its 90 and stay in
    // place when the paper gets wet.
    paintFibres(p, QColor(255, 255, 255, 45), 11, 60);
    // Light on the water film.
    p.setPen(QPen(QColor(255, 255, 255, 170), 1.1, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // drawArc takes sixteenths of a degree; 100 to 160 degrees puts the light at the upper left.
    p.drawArc(QRectF(kCentre - QPointF(11, 11), QSizeF(22, 22)), 100 * 16, 60 * 16);
    p.setPen(QPen(QColor(255, 255, 255, 110), 0.8, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(kCentre - QPointF(7, 7), QSizeF(14, 14)), 110 * 16, 40 * 16);
    p.restore();
}

// What is left of the paper after it tore: a ragged ring along the frame.
void paintTornPaper(QPainter &p)
{
    art::Rng rng(23);
    const int n = 64;
    QPainterPath hole;
    for (int i = 0; i <= n; ++i) {
        // The last step wraps to angle 0, so the outline ends on the ray it began on and closes
        // with a short radial edge.
        const double a = 2 * M_PI * (i % n) / n;
        // Bigger bites on the handle side, where the paper gave way first.
        double r = 10.8 + 2.6 * rng.unit() + 1.6 * std::sin(3 * a + 0.7);
        if (i % 2)
            r -= 2.4 * rng.unit();
        // Even points lie at radius 9.2 to 15.0 and odd ones up to 2.4 further in. The cap at 14.7
        // keeps at least one unit of paper inside the ring all the way round.
        const QPointF pt = kCentre + QPointF(std::cos(a), std::sin(a)) * std::min(r, kInner - 1.0);
        if (i == 0)
            hole.moveTo(pt);
        else
            hole.lineTo(pt);
    }
    hole.closeSubpath();
    QPainterPath remnant = disc(kInner + 0.6).subtracted(hole);
    QRadialGradient g(kCentre, kInner + 1);
    g.setColorAt(0.55, QColor(250, 252, 255, 235));
    g.setColorAt(0.85, QColor(214, 228, 250, 225));
    g.setColorAt(1.0, QColor(150, 176, 226, 230));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(remnant);
    // A shred hanging into the hole.
    const QPointF s = kCentre + QPointF(-6.0, 6.6);
    QPainterPath shred;
    shred.moveTo(s + QPointF(-2.0, 2.4));
    shred.lineTo(s + QPointF(1.4, -1.2));
    shred.lineTo(s + QPointF(2.6, 0.8));
    shred.lineTo(s + QPointF(0.8, 3.6));
    shred.closeSubpath();
    p.setBrush(QColor(236, 242, 255, 230));
    p.drawPath(shred);
    // Torn edge: a fine grey line so the rip reads on the pond.
    p.setPen(QPen(QColor(120, 130, 160, 200), 0.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.save();
    p.setClipPath(disc(kInner + 0.3));
    p.drawPath(hole);
    p.restore();
}

void paintRing(QPainter &p)
{
    QPainterPath ring = disc(kOuter).subtracted(disc(kInner));
    // The gradient starts at 135 degrees, the upper left, and runs counter-clockwise: lightest
    // there, darkest opposite. The first and last colours must match or a seam would show.
    QConicalGradient g(kCentre, 135);
    g.setColorAt(0.0, QColor(255, 156, 176));
    g.setColorAt(0.25, QColor(236, 64, 96));
    g.setColorAt(0.5, QColor(178, 20, 52));
    g.setColorAt(0.75, QColor(236, 64, 96));
    g.setColorAt(1.0, QColor(255, 156, 176));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(ring);
    // Raised rim: light along the middle of the band.
    p.setPen(QPen(QColor(255, 214, 224, 150), 0.7));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(kCentre, (kOuter + kInner) / 2 + 0.2, (kOuter + kInner) / 2 + 0.2);
    p.setPen(QPen(QColor(110, 8, 30), 0.65));
    p.drawEllipse(kCentre, kOuter - 0.3, kOuter - 0.3);
    p.setPen(QPen(QColor(130, 16, 40, 220), 0.5));
    // This dark line also covers the edge where paper and ring meet.
    p.drawEllipse(kCentre, kInner + 0.1, kInner + 0.1);
}

} // namespace

// Leaves pen and brush changed but transform and clip as they were, so a caller can go on painting
// in the same frame.
void paint(QPainter &p, State state)
{
    paintHandle(p);
    switch (state) {
    case Dry:
        paintDryPaper(p);
        break;
    case Wet:
        paintWetPaper(p);
        break;
    case Torn:
        paintTornPaper(p);
        break;
    }
    paintRing(p);
}

QList<art::Picture> pictures()
{
    QList<art::Picture> out;
    const struct { const char *name; State state; } rows[] = {
        {"pointer1_small", Dry}, {"pointer2_small", Wet}, {"pointer3_small", Torn}};
    for (const auto &r : rows)
        out.append({QString::fromLatin1(r.name),
                    art::supersampled(53, 49, [&](QPainter &p) { paint(p, r.state); }, 8)});
    return out;
}

} // namespace scoop
