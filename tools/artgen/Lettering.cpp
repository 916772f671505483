#include "Lettering.h"

#include <QLinearGradient>
#include <QTransform>

namespace lettering {

namespace {

// Letter skeletons on a 10 x 12 grid (y down), drawn with a round pen.
const char *const kLetters[26] = {
    /*A*/ "M 0.4 12 L 5 0 L 9.6 12 M 2.1 7.8 L 7.9 7.8",
    /*B*/ "M 1 0 L 1 12 M 1 0 L 5.6 0 C 9.2 0 9.2 5.8 5.6 5.8 L 1 5.8 M 5.6 5.8 C 9.9 5.8 9.9 12 5.6 12 L 1 12",
    /*C*/ "M 9.4 2.2 C 7.6 -0.6 0.6 -1.0 0.6 6 C 0.6 13 7.6 12.6 9.4 9.8",
    /*D*/ "M 1 0 L 1 12 L 4.4 12 C 10.4 12 10.4 0 4.4 0 Z",
    /*E*/ "M 9 0 L 1 0 L 1 12 L 9 12 M 1 5.9 L 7.4 5.9",
    /*F*/ "M 9 0 L 1 0 L 1 12 M 1 5.9 L 7.4 5.9",
    /*G*/ "M 9.4 2.2 C 7.6 -0.6 0.6 -1.0 0.6 6 C 0.6 13 8.2 12.8 9.6 9.4 L 9.6 6.6 L 5.8 6.6",
    /*H*/ "M 1 0 L 1 12 M 9 0 L 9 12 M 1 5.9 L 9 5.9",
    /*I*/ "M 5 0 L 5 12 M 2.4 0 L 7.6 0 M 2.4 12 L 7.6 12",
    /*J*/ "M 8 0 L 8 8.4 C 8 12.8 1.8 12.8 1.2 8.8",
    /*K*/ "M 1 0 L 1 12 M 9.2 0 L 1 7.6 M 3.9 4.9 L 9.4 12",
    /*L*/ "M 1 0 L 1 12 L 9 12",
    /*M*/ "M 0.4 12 L 1 0 L 5 8.4 L 9 0 L 9.6 12",
    /*N*/ "M 1 12 L 1 0 L 9 12 L 9 0",
    /*O*/ "M 5 0 C 11.4 0 11.4 12 5 12 C -1.4 12 -1.4 0 5 0 Z",
    /*P*/ "M 1 12 L 1 0 L 5.4 0 C 9.8 0 9.8 6.6 5.4 6.6 L 1 6.6",
    /*Q*/ "M 5 0 C 11.4 0 11.4 12 5 12 C -1.4 12 -1.4 0 5 0 Z M 6.0 8.2 L 9.3 11.8",
    /*R*/ "M 1 12 L 1 0 L 5.4 0 C 9.8 0 9.8 6.4 5.4 6.4 L 1 6.4 M 5.2 6.4 L 9.4 12",
    /*S*/ "M 9 2.0 C 7.6 -0.6 1.0 -0.8 1.0 3.0 C 1.0 6.4 9.0 5.4 9.0 9.0 C 9.0 12.9 2.2 12.9 0.8 10.0",
    /*T*/ "M 0.4 0 L 9.6 0 M 5 0 L 5 12",
    /*U*/ "M 1 0 L 1 8 C 1 12.9 9 12.9 9 8 L 9 0",
    /*V*/ "M 0.4 0 L 5 12 L 9.6 0",
    /*W*/ "M 0.5 0 L 2.6 12 L 5 3.6 L 7.4 12 L 9.5 0",
    /*X*/ "M 1 0 L 9 12 M 9 0 L 1 12",
    /*Y*/ "M 0.4 0 L 5 6.2 L 9.6 0 M 5 6.2 L 5 12",
    /*Z*/ "M 1 0 L 9 0 L 1 12 L 9 12",
};

const QColor kGlow(40, 72, 236);

// The shared neon look: violet strokes with a light core over a soft blue
// glow, all from one skeleton. The glow's sigma is kept small enough that
// it fades out inside the cell (see glyphs()).
QImage violet(int w, int h, const QPainterPath &skeleton, double width, double glow)
{
    auto stroke = [&](double pen, const QBrush &b) {
        return art::supersampled(w, h, [&](QPainter &p) {
            p.setPen(QPen(b, pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(skeleton);
        }, 8);
    };
    const QImage body = stroke(width, Qt::white);
    QImage out = art::blank(w, h);
    art::compose(out, art::glowOf(body, kGlow, glow, 1.9));
    art::compose(out, art::recoloured(body, QColor(118, 70, 214)));
    const QRectF b = skeleton.boundingRect();
    QLinearGradient core(0, b.top(), 0, b.bottom());
    core.setColorAt(0.0, QColor(252, 246, 255));
    core.setColorAt(1.0, QColor(222, 198, 255));
    art::compose(out, stroke(width * 0.48, core));
    return out;
}

QPainterPath letterPath(int i, double x0, double y0, double s)
{
    QTransform t;
    t.translate(x0, y0);
    t.scale(s, s);
    return t.map(art::parsePath(kLetters[i]));
}

// ---- title ----------------------------------------------------------------

// Centre lines of the brush letters of the name, in title pixels.
const char *const kTitleStrokes[] = {
    // V: a hooked entry, a heavy downstroke and a light upstroke with a flick.
    "M 3 30 C 6 21 14 20 17 29 C 20 42 24 66 28 89",
    "M 28 89 C 33 68 40 44 50 29 C 53 24 57 22 60 24",
    // e
    "M 52 75 C 60 75 69 70 68 63 C 67 56 58 56 55 63 C 51 71 54 89 63 89 C 67 89 70 86 72 83",
    // m
    "M 72 63 C 75 58 78 58 78 65 L 77 89",
    "M 78 67 C 80 58 88 57 89 64 L 88 89",
    "M 89 67 C 91 58 99 57 100 64 C 101 73 99 83 102 88 C 104 91 107 89 109 85",
    // k
    "M 113 30 C 112 48 111 70 110 89",
    "M 111 74 C 116 63 126 60 125 67 C 124 72 117 74 113 74 C 119 77 121 87 127 89",
    // o
    "M 140 60 C 131 58 127 69 129 79 C 131 89 141 90 144 81 C 147 71 143 60 136 61",
    // swash under the name, from the V to the o
    "M 18 100 C 44 95 78 95 112 96",
};

QImage title()
{
    const int w = 154, h = 120;
    const QImage ink = art::supersampled(w, h, [](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setBrush(Qt::white);
        int i = 0;
        for (const char *s : kTitleStrokes) {
            const bool swash = ++i == int(std::size(kTitleStrokes));
            if (swash)
                art::brush(p, art::parsePath(s), 5.0, 1.4, -30, 0.45, 0.5);
            else
                art::brush(p, art::parsePath(s), 8.6, 2.6, -35, 0.12, 0.18);
        }
    }, 8);
    QImage out = art::blank(w, h);
    // A pale halo lifts the black off the water.
    art::compose(out, art::glowOf(ink, QColor(255, 255, 255), 1.1, 1.6));
    QImage body = art::recoloured(ink, QColor(14, 12, 20));
    // Wet-ink shine: the upper-left edge of every stroke a little lighter.
    QImage shifted = art::blank(w, h);
    art::compose(shifted, ink, 1, 1);
    QImage shine = art::recoloured(ink, QColor(120, 118, 140));
    art::compose(shine, shifted, 0, 0, QPainter::CompositionMode_DestinationOut);
    art::compose(body, shine, 0, 0, QPainter::CompositionMode_SourceAtop);
    art::compose(out, body);
    return out;
}

QImage titleNumeral()
{
    const int w = 59, h = 76;
    // Room for the whole glow on every side: the picture's lower edge meets
    // the level buttons, so the glow must have faded out before it. Three
    // pixels below the centre keeps the glow off the end of the name.
    const double k = 0.8, sigma = 3.3;
    QPainterPath two = art::parsePath("M 13 30 C 13 17 23 11 32 11 C 44 11 49 22 45 31 "
                                      "C 41 40 27 50 13 64 C 24 61 36 62 49 63");
    const QRectF raw = two.boundingRect();
    two = QTransform(k, 0, 0, k, w / 2.0 - raw.center().x() * k, h / 2.0 - raw.center().y() * k + 3).map(two);
    const double nib = k / 0.86; // the nib was drawn for a scale of 0.86
    const QImage ink = art::supersampled(w, h, [&](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setBrush(Qt::white);
        art::brush(p, two, 10.5 * nib, 4.0 * nib, -35, 0.12, 0.12);
    }, 8);
    QImage out = art::blank(w, h);
    art::compose(out, art::glowOf(ink, QColor(236, 80, 220), sigma, 1.5));
    art::compose(out, art::glowOf(ink, QColor(150, 90, 255), 1.6, 1.3));
    art::compose(out, art::recoloured(ink, QColor(170, 110, 240)));
    // Hot core, white to pink down the stroke.
    const QRectF b = two.boundingRect();
    const QImage core = art::supersampled(w, h, [&](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing, false);
        QLinearGradient g(0, b.top(), 0, b.bottom());
        g.setColorAt(0.0, QColor(255, 252, 255));
        g.setColorAt(1.0, QColor(255, 196, 244));
        p.setBrush(g);
        art::brush(p, two, 6.0 * nib, 2.0 * nib, -35, 0.12, 0.12);
    }, 8);
    art::compose(out, core);
    return out;
}

} // namespace

QList<art::Picture> glyphs()
{
    // Stroke plus glow fit the 16 x 16 cell with about two pixels to spare
    // on every side, so no glow is cut flat by the picture's edge: the
    // skeleton stands centred in the cell and the glow dies out within
    // those two pixels.
    const double s = 0.76, pen = 2.1, glow = 0.8;
    const double y0 = (16 - 12 * s) / 2;
    QList<art::Picture> out;
    for (int i = 0; i < 26; ++i) {
        const QChar c = QChar(QLatin1Char(char('A' + i)));
        const bool narrow = c == QLatin1Char('N') || c == QLatin1Char('O');
        const int w = narrow ? 15 : 16;
        out.append({QString(c), violet(w, 16, letterPath(i, (w - 10 * s) / 2, y0, s), pen, glow)});
    }
    QPainterPath dot;
    dot.moveTo(8, 12.0);
    dot.lineTo(8.01, 12.0);
    out.append({QStringLiteral("dot"), violet(16, 16, dot, 2.8, glow)});
    out.append({QStringLiteral("Hihun"), violet(16, 16, art::parsePath("M 4.6 8 L 11.4 8"), 2.4, glow)});
    out.append({QStringLiteral("arrow1"), violet(16, 16, art::parsePath("M 3.6 8 L 12.2 8 M 8.6 4.4 L 12.2 8 L 8.6 11.6"), pen, glow)});
    out.append({QStringLiteral("arrow2"), violet(16, 16, art::parsePath("M 12.4 8 L 3.8 8 M 7.4 4.4 L 3.8 8 L 7.4 11.6"), pen, glow)});
    // DEL: three small capitals side by side, narrowed and drawn finer so
    // that the word keeps the same margin as the other keys.
    QPainterPath del;
    const double dx = 0.34, dy = 0.48, left = 2.2, step = 4.1;
    auto small = [&](char letter, double x) {
        QTransform t;
        t.translate(x, 8 - 6 * dy);
        t.scale(dx, dy);
        return t.map(art::parsePath(kLetters[letter - 'A']));
    };
    del.addPath(small('D', left));
    del.addPath(small('E', left + step));
    del.addPath(small('L', left + 2 * step));
    out.append({QStringLiteral("del"), violet(16, 16, del, 1.1, glow * 0.7)});
    return out;
}

QList<art::Picture> titlePictures()
{
    return {{QStringLiteral("title_small"), title()}, {QStringLiteral("titlenum_small"), titleNumeral()}};
}

} // namespace lettering
