/*
 * Draws a goldfish and a black fish from above and renders each in eight headings. The parts are
 * vector paths in one coordinate system where the fish faces +x and its long axis lies on y = 0.
 * For each FrameSpec, frames() has place() search for the position, turn and size that suit the
 * game's hit rectangles, then paints the fish through that transform on a supersampled canvas.
 * place() measures the outline paths, not painted pixels, so the painters and the outline
 * functions must keep using the same paths.
 */
#include "Fish.h"

#include "Canvas.h"
#include "game/FishAreas.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QTransform>
#include <cmath>

namespace fish {

namespace {

struct FrameSpec
{
    // Forms the file name and also selects the hit rectangles, which are looked up by this value
    // and not by position in the array.
    int suffix;
    int w, h;
    double heading; // degrees, clockwise on screen from +x
};

// File suffix order of the game: 1 up, 2 down, 3 left, 4 right, 5 up-right,
// 6 up-left, 7 down-right, 8 down-left.
const FrameSpec kGoldFrames[8] = {
    {1, 24, 36, 270}, {2, 24, 36, 90}, {3, 36, 24, 180}, {4, 36, 24, 0},
    {5, 30, 30, 315}, {6, 30, 30, 225}, {7, 30, 30, 45}, {8, 30, 30, 135}};
const FrameSpec kBlackFrames[8] = {
    {1, 24, 35, 270}, {2, 24, 35, 90}, {3, 35, 24, 180}, {4, 35, 24, 0},
    {5, 33, 32, 315}, {6, 32, 33, 225}, {7, 32, 33, 45}, {8, 33, 32, 135}};

// Flips y, which swaps the two sides of the fish and leaves its length alone. The side fins are
// drawn once, for negative y, and mirrored for the other side.
QPainterPath mirrored(const QPainterPath &p)
{
    return QTransform(1, 0, 0, -1, 0, 0).map(p);
}

// ---- goldfish ------------------------------------------------------------

QPainterPath goldBody()
{
    // The nose is at x = 12.6 and the blunt rear edge at x = -9. The patches, shading and eyes are
    // placed by eye-level coordinates against this outline, and place() tests hit pixels against
    // it, so a change here affects both looks and placement.
    return art::parsePath("M 12.6 0 C 12.6 -3.7 9.8 -5.9 5.6 -6.0 "
                          "C 1.0 -6.1 -5.0 -3.7 -9.0 -1.7 L -9.0 1.7 "
                          "C -5.0 3.7 1.0 6.1 5.6 6.0 C 9.8 5.9 12.6 3.7 12.6 0 Z");
}

// The root at x = -8.2 lies inside the body's rear edge at -9, and the body is painted afterwards,
// so it covers the joint.
QPainterPath goldTail()
{
    return art::parsePath("M -8.2 -1.3 C -11.5 -2.8 -15.0 -8.6 -21.2 -8.4 "
                          "C -19.6 -5.6 -18.6 -2.6 -16.4 -0.4 "
                          "C -18.2 2.4 -19.6 6.0 -21.9 8.6 "
                          "C -15.4 9.2 -11.8 3.6 -8.2 1.3 Z");
}

QPainterPath goldPectoral()
{
    return art::parsePath("M 5.2 -4.9 C 4.6 -8.2 1.4 -10.4 -1.8 -10.1 "
                          "C -2.6 -8.6 -1.4 -6.8 0.2 -5.4 Z");
}

QPainterPath goldPelvic()
{
    return art::parsePath("M -2.6 -4.3 C -3.8 -6.6 -5.8 -7.4 -7.4 -7.0 "
                          "C -6.4 -5.8 -5.6 -4.5 -5.0 -3.5 Z");
}

struct Stroke
{
    QColor colour;
    double width;
};

struct Fade
{
    // Start and end of the gradient in fish coordinates; beyond them the end colours simply
    // continue.
    double x1, y1, x2, y2;
    QColor from, to;
};

// A tail: the fin filled with a fade along the fish, with fine rays that
// fan out from its root at rootX and bend by the given share of their end.
template <size_t N>
void paintTail(QPainter &p, const QPainterPath &tail, Stroke outline, Fade fill, Stroke rays,
               const QPointF (&ends)[N], double rootX, double bend)
{
    p.setPen(QPen(outline.colour, outline.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QLinearGradient tg(fill.x1, fill.y1, fill.x2, fill.y2);
    tg.setColorAt(0.0, fill.from);
    tg.setColorAt(1.0, fill.to);
    p.setBrush(tg);
    p.drawPath(tail);
    // The save and restore keep the clip from reaching whatever is drawn next. The pen and brush
    // set above stay changed, so callers choose their own afterwards.
    p.save();
    p.setClipPath(tail);
    p.setPen(QPen(rays.colour, rays.width, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (const QPointF &e : ends) {
        QPainterPath ray(QPointF(rootX, 0));
        // The control point sits halfway along in x but takes just the bend share of the end's y.
        // For the end (-21, -7.6) with root -8.6 and bend 0.35 it is (-14.8, -2.66). A share below
        // 0.5 makes the ray leave the root flat and curve outwards.
        ray.quadTo(QPointF((e.x() + rootX) / 2, e.y() * bend), e);
        p.drawPath(ray);
    }
    p.restore();
}

void paintGoldfish(QPainter &p)
{
    // Painted from back to front: tail, fins, body, patches and shading, eyes, then the outline.
    // The order matters because later parts hide the joints of earlier ones.
    const QColor finGrey(150, 156, 168, 205), finEdge(92, 98, 112, 230);
    const QColor white(255, 251, 244), red(228, 54, 30), redDark(168, 30, 18);
    const QColor outline(118, 38, 26, 235);

    // Tail: white, a little see-through, with fine rays.
    const QPointF goldRays[] = {{-21.0, -7.6}, {-18.5, -4.6}, {-17.0, -1.6}, {-18.0, 3.0}, {-20.0, 6.2}, {-21.6, 8.2}};
    paintTail(p, goldTail(), {QColor(150, 156, 176, 230), 0.55},
              {-8, 0, -22, 0, QColor(255, 255, 255, 235), QColor(246, 248, 255, 190)},
              {QColor(170, 176, 196, 170), 0.4}, goldRays, -8.6, 0.35);

    // Side fins, both sides.
    p.setPen(QPen(finEdge, 0.45, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const QPainterPath &fin : {goldPelvic(), mirrored(goldPelvic()), goldPectoral(), mirrored(goldPectoral())}) {
        // The gradient spans each fin's own bounding box from its top left corner, so a mirrored
        // fin is not shaded as a mirror image of its partner.
        QLinearGradient fg(fin.boundingRect().topLeft(), fin.boundingRect().bottomRight());
        fg.setColorAt(0, finGrey.lighter(112));
        fg.setColorAt(1, finGrey);
        p.setBrush(fg);
        p.drawPath(fin);
    }

    // Body with its red patches, then shading across the back.
    const QPainterPath body = goldBody();
    p.setPen(Qt::NoPen);
    p.setBrush(white);
    p.drawPath(body);
    p.save();
    // The patches and the shading rectangle deliberately run past the body, for instance to x = 14
    // when the nose ends at 12.6. The clip trims them to its exact edge.
    p.setClipPath(body);
    p.setBrush(red);
    p.drawPath(art::parsePath("M 14 -7 L 14 7 L 8.6 7 C 6.4 4.6 7.6 1.6 6.2 0.2 "
                              "C 5.0 -1.6 7.2 -4.4 6.4 -7 Z"));
    p.drawPath(art::parsePath("M 4.4 -6.6 C 4.8 -3.6 3.4 -1.0 1.2 0.6 C -0.8 2.0 -2.6 1.2 -3.0 -0.6 "
                              "C -3.4 -2.6 -4.4 -4.0 -6.0 -5.0 Z"));
    p.drawPath(art::parsePath("M -4.4 6.6 C -4.2 4.0 -5.6 2.2 -7.2 1.8 C -8.2 1.6 -9.4 2.0 -10 2.6 L -10 6.6 Z"));
    p.drawPath(art::parsePath("M 3.6 6.6 C 3.0 5.0 1.0 4.2 -0.6 4.8 C -1.6 5.2 -2.0 6.0 -2.2 6.6 Z"));
    // Dark at both flanks with a light band near the middle: stop 0.42 falls at y = -6.2 + 0.42 *
    // 12.4, about -1, slightly to one side of the axis.
    QLinearGradient across(0, -6.2, 0, 6.2);
    across.setColorAt(0.00, QColor(60, 10, 0, 120));
    across.setColorAt(0.22, QColor(60, 10, 0, 25));
    across.setColorAt(0.42, QColor(255, 255, 255, 70));
    across.setColorAt(0.56, QColor(255, 255, 255, 0));
    across.setColorAt(0.80, QColor(60, 10, 0, 30));
    across.setColorAt(1.00, QColor(60, 10, 0, 130));
    p.setBrush(across);
    p.drawRect(QRectF(-12, -7, 26, 14));
    // Dorsal fin seen edge-on: a darker ridge down the back.
    p.setPen(QPen(QColor(redDark.red(), redDark.green(), redDark.blue(), 150), 0.7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3.5, -0.3), QPointF(-7.5, 0.0));
    p.restore();

    // Eyes.
    for (double side : {-1.0, 1.0}) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(28, 14, 14));
        p.drawEllipse(QPointF(9.9, 3.7 * side), 1.15, 1.15);
        p.setBrush(QColor(255, 255, 255, 230));
        p.drawEllipse(QPointF(10.25, 3.7 * side - 0.35), 0.4, 0.4);
    }

    // The outline comes after the clip is lifted, so its full width shows: 0.3 inside the edge and
    // 0.3 outside. It also covers the seam where the clipped patches end.
    p.setPen(QPen(outline, 0.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);
}

// ---- black fish ------------------------------------------------------------

QPainterPath blackBody()
{
    return art::parsePath("M 11.0 0 C 11.0 -3.4 9.0 -5.6 5.0 -6.6 "
                          "C 0.0 -7.6 -5.0 -4.6 -8.0 -2.0 L -8.0 2.0 "
                          "C -5.0 4.6 0.0 7.6 5.0 6.6 C 9.0 5.6 11.0 3.4 11.0 0 Z");
}

// Like the goldfish's tail, it starts inside the body, at x = -7.5 against a rear edge at -8, and
// is painted before it.
QPainterPath blackTail()
{
    return art::parsePath("M -7.5 -1.8 C -11.0 -4.5 -15.0 -11.0 -20.5 -10.8 "
                          "C -21.6 -7.6 -20.0 -5.0 -17.8 -3.2 "
                          "C -20.0 -2.0 -22.0 -0.8 -22.4 0.3 "
                          "C -20.6 1.5 -19.6 2.5 -17.8 3.4 "
                          "C -20.0 5.6 -21.6 8.0 -20.4 11.0 "
                          "C -15.0 11.0 -11.0 4.5 -7.5 1.8 Z");
}

// One side only; the painter and wholeOutline() both add the mirrored copy.
QPainterPath blackFin()
{
    return art::parsePath("M 3.0 -6.6 C 1.6 -9.2 -1.6 -10.2 -3.4 -9.6 "
                          "C -2.4 -8.2 -1.2 -7.0 -0.4 -6.2 Z");
}

// Shared by the painted eyes, their glints and the outline used for placement, so they move
// together. The eyes reach y = 9.3 on either side, well beyond the body, whose curves stay within
// 7.6.
const double kEyeX = 7.4, kEyeY = 6.3, kEyeR = 3.0;
const double kGlintR = 0.55;
const QColor kGlint(255, 255, 255, 235);

// Gives (8.4, 6.6) for side 1 and (8.4, -6.6) for side -1. Both ways of drawing the glints use it,
// so they differ just in the snapping.
QPointF glintCentre(double side)
{
    return QPointF(kEyeX + 1.0, kEyeY * side + 0.3 * side);
}

QPainterPath blackEyes()
{
    QPainterPath e;
    e.addEllipse(QPointF(kEyeX, -kEyeY), kEyeR, kEyeR);
    e.addEllipse(QPointF(kEyeX, kEyeY), kEyeR, kEyeR);
    return e;
}

// glints false leaves out the eyes' highlights, for frames that set them
// on the pixel grid themselves.
void paintBlackFish(QPainter &p, bool glints)
{
    const QColor outline(18, 14, 6, 240);

    const QPointF blackRays[] = {{-20.0, -10.0}, {-19.0, -6.6}, {-21.4, -0.2}, {-19.0, 6.6}, {-20.0, 10.2}};
    paintTail(p, blackTail(), {QColor(24, 20, 10, 230), 0.5},
              {-7, 0, -22, 0, QColor(52, 46, 28, 240), QColor(44, 38, 22, 200)},
              {QColor(112, 100, 66, 150), 0.45}, blackRays, -8.0, 0.4);

    p.setPen(QPen(QColor(24, 20, 10, 220), 0.45, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(60, 54, 34, 215));
    p.drawPath(blackFin());
    p.drawPath(mirrored(blackFin()));

    const QPainterPath body = blackBody();
    // Centred towards the head. Past 9 units the last colour continues, so the rear of the body,
    // up to 11 units away, takes the darkest tone.
    QRadialGradient bg(QPointF(3.0, 0), 9.0);
    bg.setColorAt(0.0, QColor(96, 86, 52));
    bg.setColorAt(0.6, QColor(70, 62, 36));
    bg.setColorAt(1.0, QColor(40, 34, 18));
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawPath(body);
    p.save();
    p.setClipPath(body);
    // The flank shadows fade out at y = -2.8 and y = 2.8, stops 0.3 and 0.7, and the light band
    // between them peaks at y = -0.7.
    QLinearGradient across(0, -7, 0, 7);
    across.setColorAt(0.0, QColor(10, 8, 0, 130));
    across.setColorAt(0.3, QColor(10, 8, 0, 0));
    across.setColorAt(0.45, QColor(170, 156, 104, 90));
    across.setColorAt(0.55, QColor(170, 156, 104, 0));
    across.setColorAt(0.7, QColor(10, 8, 0, 0));
    across.setColorAt(1.0, QColor(10, 8, 0, 140));
    p.setBrush(across);
    p.drawRect(QRectF(-10, -8, 22, 16));
    // A few scales catching the light.
    art::Rng rng(7);
    // The generator starts from a fixed seed on each call, so the specks sit on the same spots of
    // the body in all frames and turn with the fish. The body clip is still active here.
    p.setBrush(QColor(150, 136, 90, 70));
    for (int i = 0; i < 10; ++i)
        p.drawEllipse(QPointF(rng.range(-6.0, 5.0), rng.range(-4.0, 4.0)), 0.6, 0.6);
    p.restore();
    p.setPen(QPen(outline, 0.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);

    // The telescope eyes: glossy bulbs standing out on both sides.
    for (double side : {-1.0, 1.0}) {
        // The eyes follow the body outline because they overlap it and have to cover it.
        const QPointF c(kEyeX, kEyeY * side);
        QRadialGradient eg(c + QPointF(0.8, -0.8 * side), kEyeR * 1.2);
        eg.setColorAt(0.0, QColor(120, 108, 70));
        eg.setColorAt(0.7, QColor(58, 50, 28));
        eg.setColorAt(1.0, QColor(30, 26, 12));
        p.setPen(QPen(outline, 0.55));
        p.setBrush(eg);
        p.drawEllipse(c, kEyeR, kEyeR);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(8, 6, 4));
        // The pupil is shifted forwards and outwards by about 1.03; with its radius of 1.55 it
        // still ends inside the bulb's radius of 3.
        p.drawEllipse(c + QPointF(0.5, 0.9 * side), 1.55, 1.55);
        if (glints) {
            p.setBrush(kGlint);
            p.drawEllipse(glintCentre(side), kGlintR, kGlintR);
        }
    }
}

// A highlight smaller than a pixel lights one pixel or smears over four,
// depending on where the turned frame puts it: it would flicker as the fish
// turns. Each frame centres it on the pixel it falls in instead.
void paintSnappedGlints(QPainter &p, const QTransform &frame)
{
    // Expects a painter working in frame pixels, since the fish transform is already applied by
    // frame.map().
    p.setPen(Qt::NoPen);
    p.setBrush(kGlint);
    for (double side : {-1.0, 1.0}) {
        const QPointF at = frame.map(glintCentre(side));
        // A point at (16.3, 9.8) moves to (16.5, 9.5). From there the radius of 0.55 fills most of
        // that pixel and passes its edges by just 0.05.
        p.drawEllipse(QPointF(std::floor(at.x()) + 0.5, std::floor(at.y()) + 0.5), kGlintR, kGlintR);
    }
}

// ---- placing the frames -----------------------------------------------------

QPainterPath silhouette(Kind kind)
{
    // This is the target for the hit rectangles: the body, plus the eyes for the black fish. Tails
    // and fins are left out, so placement gains nothing from covering them.
    if (kind == Goldfish)
        return goldBody();
    QPainterPath s = blackBody();
    s.addPath(blackEyes());
    return s;
}

// Holds the parts that must stay within the picture. A part added to a painter belongs here as
// well, or place() may let it run over the edge.
QPainterPath wholeOutline(Kind kind)
{
    QPainterPath s = silhouette(kind);
    if (kind == Goldfish) {
        s.addPath(goldTail());
        s.addPath(goldPectoral());
        s.addPath(mirrored(goldPectoral()));
        s.addPath(goldPelvic());
        s.addPath(mirrored(goldPelvic()));
    } else {
        s.addPath(blackTail());
        s.addPath(blackFin());
        s.addPath(mirrored(blackFin()));
    }
    return s;
}

struct Placement
{
    // cx and cy are where the fish's origin lands, in frame pixels; angle is in degrees and
    // includes the small extra turn.
    double cx = 0, cy = 0, angle = 0, scale = 1;
    double coverage = 0;
};

// A point is scaled first, then turned, then moved. With y pointing down, angle 90 sends the nose
// from (12.6, 0) to (0, 12.6), so the fish faces down. The search, the painting and the glints
// share this function, so they agree on the position.
QTransform transformOf(const Placement &pl)
{
    QTransform t;
    t.translate(pl.cx, pl.cy);
    t.rotate(pl.angle);
    t.scale(pl.scale, pl.scale);
    return t;
}

// Finds where in the picture the fish goes: the largest size that fits
// (straight headings always full size and square to the axes), then the
// position and a small turn that put most of the hit rectangles on the body.
Placement place(Kind kind, const FrameSpec &f)
{
    const QList<QPolygonF> body = silhouette(kind).toFillPolygons();
    const QList<QPolygonF> all = wholeOutline(kind).toFillPolygons();
    QList<QPointF> hitPixels;
    // Both ends are included: x = 10 with w = 4 gives columns 10 to 14. Pixel centres are
    // collected, and a pixel in two rectangles counts twice. The suffix needs at least one
    // rectangle, because coverage divides by the number of pixels.
    for (const QRect &r : hitRects(kind, f.suffix))
        for (int y = r.y(); y <= r.y() + r.height(); ++y)
            for (int x = r.x(); x <= r.x() + r.width(); ++x)
                hitPixels.append(QPointF(x + 0.5, y + 0.5));

    const bool straight = std::fmod(f.heading, 90.0) == 0.0;
    // The outline paths have no stroke width, so this leaves room for it: the widest pen, 0.6,
    // reaches 0.3 past its path.
    const double margin = 0.4;
    Placement best;
    double bestScore = -1e9;
    // Diagonal frames try 15 sizes, from 1.0 down to 0.72, and nine turns from -8 to 8 degrees;
    // straight ones keep size 1 and turn 0.
    for (int si = 0; si <= (straight ? 0 : 14); ++si) {
        const double scale = 1.0 - 0.02 * si;
        for (int ai = straight ? 0 : -8; ai <= (straight ? 0 : 8); ai += 2) {
            // Quarter-pixel steps are exact in binary, so the end value is reached: 73 positions
            // per axis, 5329 for each size and turn.
            for (double cx = f.w * 0.5 - 9; cx <= f.w * 0.5 + 9; cx += 0.25) {
                for (double cy = f.h * 0.5 - 9; cy <= f.h * 0.5 + 9; cy += 0.25) {
                    Placement pl{cx, cy, f.heading + ai, scale, 0};
                    const QTransform t = transformOf(pl);
                    bool fits = true;
                    // Checked before coverage because it is cheap to reject a candidate at its
                    // first point outside the margin.
                    for (const QPolygonF &poly : all) {
                        for (const QPointF &pt : poly) {
                            const QPointF q = t.map(pt);
                            if (q.x() < margin || q.y() < margin || q.x() > f.w - margin || q.y() > f.h - margin) {
                                fits = false;
                                break;
                            }
                        }
                        if (!fits)
                            break;
                    }
                    if (!fits)
                        continue;
                    // Moving the few hit pixels back into fish coordinates lets the body polygons
                    // be built once and stay untransformed.
                    const QTransform inv = t.inverted();
                    int in = 0;
                    for (const QPointF &hp : hitPixels) {
                        const QPointF q = inv.map(hp);
                        for (const QPolygonF &poly : body)
                            if (poly.containsPoint(q, Qt::OddEvenFill)) {
                                ++in;
                                // Stops at the first match, so one hit pixel is never counted for
                                // two polygons.
                                break;
                            }
                    }
                    pl.coverage = double(in) / hitPixels.size();
                    // Full size matters most, then coverage, then a true diagonal.
                    const double score = pl.coverage + 2.0 * scale - 0.004 * std::abs(ai)
                        - 0.002 * (std::abs(cx - f.w * 0.5) + std::abs(cy - f.h * 0.5));
                    if (score > bestScore) {
                        bestScore = score;
                        best = pl;
                    }
                }
            }
        }
    }
    return best;
}

} // namespace

// Draws in whatever coordinates the painter already has, with glints unsnapped, and leaves its pen
// and brush changed.
void paint(QPainter &p, Kind kind)
{
    if (kind == Goldfish)
        paintGoldfish(p);
    else
        paintBlackFish(p, true);
}

QList<QRect> hitRects(Kind kind, int suffix)
{
    const FishAreas::List *table = kind == Goldfish ? FishAreas::GoldFish : FishAreas::BlackFish;
    QList<QRect> rects;
    for (int type = 0; type < FishAreas::TypeCount; ++type) {
        // Several types may share one picture number; their rectangles are then joined in one
        // list. A suffix that no type uses gives an empty list.
        if (FishAreas::PictureNumber[type] != suffix)
            continue;
        for (int j = 0; j < table[type].count; ++j) {
            const FishAreas::Rect &r = table[type].rects[j];
            rects.append(QRect(r.x, r.y, r.w, r.h));
        }
    }
    return rects;
}

QList<art::Picture> frames(Kind kind, QStringList *report)
{
    QList<art::Picture> out;
    for (const FrameSpec &f : (kind == Goldfish ? kGoldFrames : kBlackFrames)) {
        const Placement pl = place(kind, f);
        const QString name = kind == Goldfish ? QStringLiteral("goldfish%1_small").arg(f.suffix)
                                              : QStringLiteral("fish2_%1_small").arg(f.suffix);
        const QImage img = art::supersampled(f.w, f.h, [&](QPainter &p) {
            p.save();
            // Passing true combines this with the painter's scale of 8; replacing it would draw
            // the fish at an eighth of its size. A 24 x 36 frame is painted at 192 x 288.
            p.setTransform(transformOf(pl), true);
            if (kind == Goldfish)
                paintGoldfish(p);
            else
                paintBlackFish(p, false);
            // Returns to plain frame pixels, which paintSnappedGlints() needs; under the fish
            // transform the snapped centres would be moved and turned a second time.
            p.restore();
            if (kind == BlackFish)
                paintSnappedGlints(p, transformOf(pl));
        }, 8);
        out.append({name, img});
        if (report)
            report->append(QStringLiteral("%1: centre (%2, %3) turn %4 size %5%, hit rectangles on the body %6%")
                               .arg(name).arg(pl.cx).arg(pl.cy).arg(pl.angle).arg(int(pl.scale * 100))
                               .arg(int(pl.coverage * 100)));
    }
    return out;
}

} // namespace fish
