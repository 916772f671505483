/*
 * Paints two tiny fish marks and one square icon as vector drawings, rasterised through
 * art::supersampled. Both marks share one shape and differ only in the three colours passed in.
 * The icon is laid out once in a 64-unit frame, where it reuses the fish and scoop painters, and
 * the painter's scale fits that layout to each size.
 */
#include "Icons.h"

#include "Fish.h"
#include "Scoop.h"

#include <QLinearGradient>
#include <QRadialGradient>

namespace icons {

namespace {

// A round little fish, head up-right, in the 10 x 10 mark.
void paintMark(QPainter &p, const QColor &body, const QColor &light, const QColor &edge)
{
    // The transform is not restored, so the mark must be the last thing painted with this painter.
    p.translate(5.2, 4.9);
    p.scale(0.92, 0.92);
    p.rotate(-35);
    const QPainterPath tail = art::parsePath("M -1.8 0 C -3.4 -1.2 -4.4 -3.2 -4.7 -3.6 "
                                             "C -4.0 -1.4 -4.0 1.4 -4.7 3.6 C -4.4 3.2 -3.4 1.2 -1.8 0 Z");
    QPainterPath bodyPath;
    bodyPath.addEllipse(QPointF(0.9, 0), 3.6, 3.0);
    p.setPen(QPen(edge, 0.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(body.darker(115));
    // The tail goes first because its root at x = -1.8 lies under the body, which starts at x =
    // -2.7.
    p.drawPath(tail);
    QRadialGradient g(QPointF(1.6, -1.0), 3.6);
    g.setColorAt(0.0, light);
    g.setColorAt(1.0, body);
    p.setBrush(g);
    p.drawPath(bodyPath);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 0, 0, 200));
    p.drawEllipse(QPointF(2.7, -1.3), 0.55, 0.55);
    p.drawEllipse(QPointF(2.7, 1.3), 0.55, 0.55);
}

void paintIcon(QPainter &p)
{
    // 64 units square; the caller scales.
    QPainterPath tile;
    tile.addRoundedRect(QRectF(1, 1, 62, 62), 12, 12);
    QLinearGradient water(0, 0, 64, 64);
    water.setColorAt(0.0, QColor(190, 214, 255));
    water.setColorAt(1.0, QColor(120, 160, 240));
    p.setPen(QPen(QColor(60, 90, 170), 1.0));
    p.setBrush(water);
    p.drawPath(tile);
    p.save();
    // The ripples and the deeper fish may run past the tile, as the arc starting at x = -8 does;
    // the clip trims them until the outer restore.
    p.setClipPath(tile);
    p.setPen(QPen(QColor(255, 255, 255, 110), 1.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(38, 36, 30, 20), 20 * 16, 120 * 16);
    p.drawArc(QRectF(-8, 44, 30, 18), 30 * 16, 110 * 16);
    p.drawArc(QRectF(40, 4, 26, 14), 200 * 16, 110 * 16);
    // A second fish deeper down, a little faded.
    p.save();
    p.translate(47, 18);
    p.rotate(150);
    p.scale(0.5, 0.5);
    p.setOpacity(0.55);
    fish::paint(p, fish::BlackFish);
    p.restore();
    p.restore();

    // The scoop, lying over the water with the goldfish on its wet paper.
    p.save();
    p.translate(6, 7);
    scoop::paint(p, scoop::Wet);
    // This is the centre of the scoop's ring, so the fish turns about it. The later shift of 4.8
    // comes after the scaling and moves the fish 3.84 icon units along its heading.
    p.translate(19.0, 19.5);
    p.rotate(-60);
    p.scale(0.8, 0.8);
    p.translate(4.8, 0);
    fish::paint(p, fish::Goldfish);
    p.restore();
}

} // namespace

QList<art::Picture> fishList()
{
    return {
        {QStringLiteral("kinlist1_small"), art::supersampled(10, 10, [](QPainter &p) {
             paintMark(p, QColor(232, 24, 20), QColor(255, 150, 120), QColor(110, 0, 0));
         }, 8)},
        {QStringLiteral("kinlist2_small"), art::supersampled(10, 10, [](QPainter &p) {
             // Lighter rim than the body so it still shows on the black sky.
             paintMark(p, QColor(92, 14, 30), QColor(134, 40, 56), QColor(176, 92, 110));
         }, 8)},
    };
}

QList<art::Picture> appIcons()
{
    QList<art::Picture> out;
    for (int n : {48, 64, 128, 256}) {
        const int ss = n >= 128 ? 4 : 8;
        out.append({QStringLiteral("vemko2_%1").arg(n), art::supersampled(n, n, [n](QPainter &p) {
                        p.scale(n / 64.0, n / 64.0);
                        paintIcon(p);
                    }, ss)});
    }
    return out;
}

} // namespace icons
