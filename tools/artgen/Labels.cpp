#include "Labels.h"

#include <QFile>
#include <QFontMetrics>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QTransform>
#include <algorithm>

namespace labels {

namespace {

enum Face { SansBold, CondensedBold, CondensedBoldOblique, Sans };

const struct
{
    const char *file;
    const char *package; // the Debian package that installs it
} kFaces[] = {
    {"DejaVuSans-Bold.ttf", "fonts-dejavu-core"},
    {"DejaVuSansCondensed-Bold.ttf", "fonts-dejavu-extra"},
    {"DejaVuSansCondensed-BoldOblique.ttf", "fonts-dejavu-extra"},
    {"DejaVuSans.ttf", "fonts-dejavu-core"},
};

// Returns a reference to a static local, which lets setFontFolder assign through it. The default
// is set on the first call.
QString &fontFolder()
{
    static QString folder = QStringLiteral("/usr/share/fonts/truetype/dejavu");
    return folder;
}

QString fontFile(Face face)
{
    return fontFolder() + QLatin1Char('/') + QString::fromLatin1(kFaces[face].file);
}

struct Style
{
    QColor top, bottom;   // fill, top to bottom of the letters
    QColor line;          // outline
    double lineWidth;     // drawn centred on the edge, so half shows outside
    QColor shine;         // thin light stroke along the upper inside, or none
};

// Maps the path into box: uniform scale limited by the box, then stretched
// up to maxStretch vertically if the box is taller than the text.
QTransform boxTransform(const QRectF &b, const QRectF &box, double maxStretch)
{
    // The text box must have a width and height above zero, as both are divisors. For a 20 x 10
    // text in a 40 x 30 box with maxStretch 1.35, sx is 2 and sy is 3, so s is 2 and ty is min(3,
    // 2.7) = 2.7: the result is 40 x 27.
    const double sx = box.width() / b.width(), sy = box.height() / b.height();
    const double s = std::min(sx, sy);
    const double ty = std::min(sy, s * maxStretch);
    QTransform t;
    // QTransform applies the last call to a point first: the text centre moves to the origin, is
    // scaled there, and then moves to the box centre.
    t.translate(box.center().x(), box.center().y());
    t.scale(s, ty);
    t.translate(-b.center().x(), -b.center().y());
    return t;
}

void paintStyled(QPainter &p, const QPainterPath &path, const Style &st)
{
    const QRectF b = path.boundingRect();
    // The outline is painted before the fill, which then covers its inner half and keeps the
    // letters at full weight. A width of 2.2 leaves 1.1 pixels outside, so the boxes need at least
    // that much margin.
    p.setPen(QPen(st.line, st.lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(st.line);
    p.drawPath(path);
    QLinearGradient g(0, b.top(), 0, b.bottom());
    g.setColorAt(0.0, st.top);
    g.setColorAt(1.0, st.bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(path);
    if (st.shine.alpha() > 0) {
        p.save();
        p.setClipPath(path);
        p.setPen(QPen(st.shine, std::max(0.5, st.lineWidth * 0.35)));
        p.setBrush(Qt::NoBrush);
        // The outline is redrawn a little to the right and down, clipped to the unshifted letters.
        // Upper and left edges land inside and show; lower and right edges land outside and
        // vanish.
        p.drawPath(QTransform::fromTranslate(0.45, 0.6).map(path));
        p.restore();
    }
}

art::Picture word(const char *name, int w, int h, const QPainterPath &path, const Style &st)
{
    return {QString::fromLatin1(name), art::supersampled(w, h, [&](QPainter &p) { paintStyled(p, path, st); }, 8)};
}

// With the default maxStretch of 1.0 the vertical factor equals the horizontal one, so the letters
// keep their proportions.
QPainterPath placed(const QPainterPath &path, const QRectF &box, double maxStretch = 1.0)
{
    return boxTransform(path.boundingRect(), box, maxStretch).map(path);
}

QList<art::Picture> digits()
{
    // One transform for all ten, so they share height, weight and baseline.
    const QString font = fontFile(CondensedBold);
    QRectF all;
    QPainterPath glyph[10];
    for (int d = 0; d < 10; ++d) {
        glyph[d] = art::textPath(font, QString::number(d));
        // Uniting with the initial null rectangle yields the first digit's box, so no special
        // start is needed.
        all = all.united(glyph[d].boundingRect());
    }
    const QTransform t = boxTransform(all, QRectF(2.0, 2.0, 11.0, 21.0), 1.6);
    const Style st{QColor(255, 252, 236), QColor(255, 226, 160), QColor(236, 112, 16), 2.2,
                   QColor(255, 255, 255, 0)};
    QList<art::Picture> out;
    for (int d = 0; d < 10; ++d) {
        QPainterPath g = t.map(glyph[d]);
        const QRectF b = g.boundingRect();
        // Each digit is centred in the 15-pixel width by a sideways shift only. A vertical shift
        // here would break the common baseline.
        g.translate(7.5 - b.center().x(), 0);
        out.append(word(qPrintable(QStringLiteral("num%1").arg(d)), 15, 25, g, st));
    }
    return out;
}

QList<art::Picture> units()
{
    const QString font = fontFile(SansBold);
    const Style st{QColor(255, 224, 180), QColor(255, 192, 124), QColor(168, 74, 16), 1.5,
                   QColor(255, 255, 255, 0)};
    QList<art::Picture> out;
    const struct { const char *name; const char *letter; } rows[] = {{"hour", "H"}, {"min", "M"}, {"sec", "S"}};
    for (const auto &r : rows)
        out.append(word(r.name, 12, 12, placed(art::textPath(font, QString::fromLatin1(r.letter)),
                                               QRectF(1.6, 1.6, 8.8, 8.8)), st));
    return out;
}

// The sub-title as a palette picture. Its edges keep their own alpha in the
// palette (fish swim under it on the title, so nothing may be blended onto
// the pond beforehand); index 0 is the one fully clear colour.
QImage paletted(const QImage &src)
{
    const QImage img = art::straight(src);
    // Coarser colour and alpha steps until the picture fits 256 entries.
    for (int shift = 0; shift < 8; ++shift) {
        // Each channel is cut to steps of 1 << shift and moved to the middle of its step. At shift
        // 2 the mask is 0xfc and half is 2, so 77 becomes 76 + 2 = 78; at shift 0 values pass
        // unchanged.
        const int mask = 0xff & ~((1 << shift) - 1), half = shift ? 1 << (shift - 1) : 0;
        auto q = [&](int c) { return std::min(255, (c & mask) + half); };
        auto entry = [&](QRgb px) -> QRgb {
            // Whatever would round to nothing stays clear.
            const int a = qAlpha(px) < 4 ? 0 : (qAlpha(px) == 255 ? 255 : q(qAlpha(px)));
            // All clear pixels collapse to 0, whatever colour they carried, so they share one
            // entry. Full opacity bypasses the rounding, which at shift 2 would lower 255 to 254.
            return a == 0 ? 0u : qRgba(q(qRed(px)), q(qGreen(px)), q(qBlue(px)), a);
        };
        QList<QRgb> table{0u};
        QHash<QRgb, int> index{{0u, 0}};
        bool full = false;
        for (int y = 0; y < img.height() && !full; ++y)
            for (int x = 0; x < img.width() && !full; ++x) {
                const QRgb c = entry(img.pixel(x, y));
                if (index.contains(c))
                    continue;
                // The 257th distinct colour stops both loops; exactly 256, with the clear one
                // included, still fit.
                if (table.size() == 256)
                    full = true;
                else {
                    index.insert(c, int(table.size()));
                    table.append(c);
                }
            }
        // An overflowing table is thrown away and rebuilt with coarser steps. The last pass fits:
        // at shift 7 each colour channel has two values and a visible alpha three (64, 192, 255),
        // giving 8 * 3 + 1 = 25 entries at most.
        if (full)
            continue;
        QImage out(img.size(), QImage::Format_Indexed8);
        out.setColorTable(table);
        // Uses the same rounding as the counting pass, so each lookup finds its entry. The colour
        // table must be set before this, because setPixel takes an index into it.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                out.setPixel(x, y, index.value(entry(img.pixel(x, y))));
        return out;
    }
    return QImage();
}

} // namespace

void setFontFolder(const QString &folder)
{
    fontFolder() = folder;
}

QStringList fontProblems()
{
    QStringList out;
    for (int f = SansBold; f <= Sans; ++f) {
        const QString file = fontFile(Face(f));
        if (!art::loadFont(file).isEmpty())
            continue;
        out.append(QStringLiteral("the font file %1 %2 (Debian's %3 installs it)")
                       .arg(file,
                            QFile::exists(file) ? QStringLiteral("cannot be loaded as a font")
                                                : QStringLiteral("is missing"),
                            QString::fromLatin1(kFaces[f].package)));
    }
    return out;
}

// The boot screen's word in the game's own small face, set as the game
// would set it as text (not a supersampled path): the picture takes the
// place of the line, pixel for pixel, so the boot screen draws no text.
// The canvas starts two pixels left of and above the line's top left.
art::Picture presents()
{
    const QString family = art::loadFont(fontFile(Sans));
    QFont f(family);
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(11);
    const QString text = QStringLiteral("PRESENTS");
    const QFontMetrics m(f);
    QImage img = art::blank(m.horizontalAdvance(text) + 4, m.height() + 4);
    QPainter p(&img);
    p.setFont(f);
    p.setPen(QColor(0, 0, 0));
    p.drawText(2, 2 + m.ascent(), text);
    p.end();
    return {QStringLiteral("presents"), img};
}

QList<art::Picture> pictures()
{
    QList<art::Picture> out = digits();
    out += units();

    const QString bold = fontFile(SansBold);
    out.append(word("startlogo_small", 82, 18, placed(art::textPath(bold, QStringLiteral("START")), QRectF(3, 2.2, 76, 13.6), 1.1),
                    {QColor(255, 206, 232), QColor(255, 110, 186), QColor(150, 20, 96), 2.2, QColor(255, 255, 255, 150)}));

    out.append(presents());
    out.append(word("bootlogo", 193, 22,
                    placed(art::textPath(fontFile(CondensedBoldOblique), QStringLiteral("VEMKO POND WORKS")),
                           QRectF(3, 2.5, 187, 17)),
                    {QColor(255, 244, 120), QColor(255, 204, 0), QColor(24, 56, 196), 2.4, QColor(255, 255, 255, 140)}));

    // Hard and Easy share one size so the pair reads as a set.
    const QPainterPath hard = art::textPath(bold, QStringLiteral("Hard"));
    const QPainterPath easy = art::textPath(bold, QStringLiteral("Easy"));
    const double s = std::min(39.0 / hard.boundingRect().width(), 16.0 / hard.boundingRect().height());
    auto sized = [s](const QPainterPath &p, double w, double h) {
        QTransform t;
        const QRectF b = p.boundingRect();
        t.translate(w / 2, h / 2);
        t.scale(s, s);
        t.translate(-b.center().x(), -b.center().y());
        return t.map(p);
    };
    const Style on{QColor(255, 250, 140), QColor(255, 214, 0), QColor(70, 46, 0), 2.0, QColor(255, 255, 255, 160)};
    const Style off{QColor(124, 118, 52), QColor(96, 90, 36), QColor(48, 44, 16), 2.0, QColor(0, 0, 0, 0)};
    out.append(word("hard_small", 43, 20, sized(hard, 43, 20), on));
    out.append(word("hardoff_small", 43, 20, sized(hard, 43, 20), off));
    out.append(word("easy_small", 42, 22, sized(easy, 42, 22), on));
    out.append(word("easyoff_small", 42, 22, sized(easy, 42, 22), off));

    art::Picture logo = word("logo2_small", 65, 26,
                             placed(art::textPath(fontFile(CondensedBoldOblique), QStringLiteral("goldfish")),
                                    QRectF(2.5, 2.5, 60, 21), 1.35),
                             {QColor(255, 240, 80), QColor(255, 138, 16), QColor(110, 44, 0), 2.2, QColor(255, 255, 255, 150)});
    logo.image = paletted(logo.image);
    out.append(logo);
    return out;
}

} // namespace labels
