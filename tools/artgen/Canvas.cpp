/*
 * Supplies the picture painters with canvases, pixel filters, a PNG writer, path helpers, a pen
 * and random numbers. The filters first bring their input to premultiplied ARGB32 and hand back a
 * new image carrying the fixed resolution tag, while compose() changes its target in place.
 * Supersampled drawing ends in downsample(), and a glow is a recolour, a blur and a second
 * recolour. Pixels become straight alpha when savePng() passes them to straight(). Apart from the
 * state inside an Rng object, the font cache in loadFont() is all that is kept between calls.
 */
#include "Canvas.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QImageWriter>
#include <QRegularExpression>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace art {

namespace {
// 72 dpi, written into every PNG's pHYs chunk.
constexpr int kDotsPerMeter = 2835;

// Takes the image by value: setting the resolution detaches this copy, so an image the caller
// still holds keeps its own tag.
QImage tagged(QImage img)
{
    img.setDotsPerMeterX(kDotsPerMeter);
    img.setDotsPerMeterY(kDotsPerMeter);
    return img;
}
}

QImage blank(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return tagged(img);
}

QImage premultiplied(const QImage &img)
{
    // Qt's premultiplying is plain integer arithmetic on every processor.
    return img.format() == QImage::Format_ARGB32_Premultiplied
        ? img : img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage straight(const QImage &imgIn)
{
    // By hand: Qt's own conversion takes a reciprocal estimate whose last
    // bit differs between processors.
    const QImage img = premultiplied(imgIn);
    QImage out(img.size(), QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *src = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        QRgb *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int a = qAlpha(src[x]);
            // Divides by alpha with half of it added first, so the result rounds to nearest: c =
            // 64 at a = 128 gives (16320 + 64) / 128 = 128. The cap matters for a pixel whose
            // colour exceeds its alpha, which would otherwise pass 255. The a == 0 test on the
            // next line keeps this from dividing by zero.
            auto un = [a](int c) { return std::min(255, (c * 255 + a / 2) / a); };
            dst[x] = a == 0 ? 0u : qRgba(un(qRed(src[x])), un(qGreen(src[x])), un(qBlue(src[x])), a);
        }
    }
    return tagged(out);
}

QImage supersampled(int w, int h, const std::function<void(QPainter &)> &fn, int ss)
{
    QImage big(w * ss, h * ss, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::transparent);
    {
        // The inner scope ends the painter before downsample() reads the pixels, so all drawing
        // has reached the image by then.
        QPainter p(&big);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.scale(ss, ss);
        fn(p);
    }
    return downsample(big, ss);
}

QImage downsample(const QImage &bigIn, int f)
{
    const QImage big = premultiplied(bigIn);
    // Integer division drops columns and rows that don't fill a whole block: a width of 25 at
    // factor 6 gives 4 pixels, and the last column is ignored.
    const int w = big.width() / f, h = big.height() / f;
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    const int n = f * f;
    for (int y = 0; y < h; ++y) {
        QRgb *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            int a = 0, r = 0, g = 0, b = 0;
            for (int j = 0; j < f; ++j) {
                const QRgb *src = reinterpret_cast<const QRgb *>(big.constScanLine(y * f + j)) + x * f;
                for (int i = 0; i < f; ++i) {
                    a += qAlpha(src[i]);
                    r += qRed(src[i]);
                    g += qGreen(src[i]);
                    b += qBlue(src[i]);
                }
            }
            // Adding n / 2 rounds to nearest: with f = 2, alphas 255, 255, 0, 0 sum to 510, and
            // (510 + 2) / 4 = 128. Averaging premultiplied values lets clear pixels add no colour,
            // and since no colour sum exceeds the alpha sum, the result is still validly
            // premultiplied.
            dst[x] = qRgba((r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n, (a + n / 2) / n);
        }
    }
    return tagged(out);
}

// Blurs in two passes, along rows into t and then along columns back into a, which gives the same
// result as a square kernel for far less work. Sigma must be above zero because the kernel divides
// by its square.
QImage blurred(const QImage &imgIn, double sigma)
{
    const QImage img = premultiplied(imgIn);
    const int w = img.width(), h = img.height();
    // Three sigmas each way hold nearly all of the bell curve: sigma 2 gives radius 6 and 13
    // weights.
    const int radius = std::max(1, int(std::ceil(sigma * 3.0)));
    std::vector<double> k(2 * radius + 1);
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        k[i + radius] = std::exp(-(i * i) / (2.0 * sigma * sigma));
        sum += k[i + radius];
    }
    for (double &v : k)
        v /= sum;

    // The size_t cast comes first so that the whole product is computed wide, not in int. Doubles
    // keep the first pass unrounded, so rounding happens once, at the end.
    std::vector<double> a(size_t(w) * h * 4), t(size_t(w) * h * 4, 0.0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb px = img.pixel(x, y);
            double *d = &a[(size_t(y) * w + x) * 4];
            d[0] = qAlpha(px);
            d[1] = qRed(px);
            d[2] = qGreen(px);
            d[3] = qBlue(px);
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int i = -radius; i <= radius; ++i) {
                const int sx = x + i;
                // Skipped samples count as clear, and the weights are not rescaled to make up for
                // them, so a shape touching the border fades there.
                if (sx < 0 || sx >= w)
                    continue;
                for (int c = 0; c < 4; ++c)
                    t[(size_t(y) * w + x) * 4 + c] += k[i + radius] * a[(size_t(y) * w + sx) * 4 + c];
            }
    // The second pass accumulates into a, so the source values must be cleared first; t already
    // holds what is needed from them.
    std::fill(a.begin(), a.end(), 0.0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int i = -radius; i <= radius; ++i) {
                const int sy = y + i;
                if (sy < 0 || sy >= h)
                    continue;
                for (int c = 0; c < 4; ++c)
                    a[(size_t(y) * w + x) * 4 + c] += k[i + radius] * t[(size_t(sy) * w + x) * 4 + c];
            }
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double *s = &a[(size_t(y) * w + x) * 4];
            auto q = [](double v) { return std::clamp(int(std::lround(v)), 0, 255); };
            const int al = q(s[0]);
            // Channels are rounded separately, so each colour is capped at the rounded alpha to
            // keep the premultiplied rule that no colour exceeds alpha.
            out.setPixel(x, y, qRgba(std::min(q(s[1]), al), std::min(q(s[2]), al), std::min(q(s[3]), al), al));
        }
    return tagged(out);
}

QImage recoloured(const QImage &imgIn, const QColor &c, double opacity)
{
    QImage img = premultiplied(imgIn).copy();
    for (int y = 0; y < img.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // An opacity above 1 strengthens soft areas until they saturate: with an opaque c and
            // opacity 1.5, alpha 100 becomes 150 and alpha 200 is clamped to 255.
            const int al = std::clamp(int(std::lround(qAlpha(line[x]) * opacity * c.alphaF())), 0, 255);
            line[x] = qPremultiply(qRgba(c.red(), c.green(), c.blue(), al));
        }
    }
    return tagged(img);
}

void compose(QImage &dst, const QImage &src, int x, int y, QPainter::CompositionMode mode)
{
    // Only premultiplied targets: blending onto straight ARGB32 goes
    // through Qt's processor-dependent conversion on every write.
    dst = premultiplied(dst);
    QPainter p(&dst);
    p.setCompositionMode(mode);
    p.drawImage(x, y, src);
}

QImage glowOf(const QImage &shape, const QColor &c, double sigma, double strength)
{
    // The outer recolour reads nothing but the blurred alpha, so the shape's own colours never
    // reach the glow.
    QImage g = recoloured(blurred(recoloured(shape, Qt::white), sigma), c, strength);
    return g;
}

bool savePng(const QImage &img, const QString &path)
{
    // Straight alpha converted here, so the writer has nothing to convert.
    const QImage out = tagged(img.format() == QImage::Format_Indexed8 ? img : straight(img));
    QImageWriter w(path, "png");
    w.setCompression(9);
    return w.write(out);
}

QPainterPath parsePath(const char *d)
{
    QPainterPath p;
    const QStringList tok = QString::fromLatin1(d).split(QRegularExpression(QStringLiteral("[\\s,]+")),
                                                         Qt::SkipEmptyParts);
    int i = 0;
    // Missing numbers at the end of the text read as 0 instead of running past the list. Tokens
    // that are no known command are skipped, so each segment needs its own letter.
    auto num = [&]() { return i < tok.size() ? tok[i++].toDouble() : 0.0; };
    while (i < tok.size()) {
        const QString c = tok[i++];
        if (c == QLatin1String("M")) {
            // The numbers are read in separate declarators because those run left to right; calls
            // placed directly in an argument list could run in another order and swap coordinates.
            const double x = num(), y = num();
            p.moveTo(x, y);
        } else if (c == QLatin1String("L")) {
            const double x = num(), y = num();
            p.lineTo(x, y);
        } else if (c == QLatin1String("Q")) {
            const double x1 = num(), y1 = num(), x = num(), y = num();
            p.quadTo(x1, y1, x, y);
        } else if (c == QLatin1String("C")) {
            const double x1 = num(), y1 = num(), x2 = num(), y2 = num(), x = num(), y = num();
            p.cubicTo(x1, y1, x2, y2, x, y);
        } else if (c == QLatin1String("Z")) {
            p.closeSubpath();
        }
    }
    return p;
}

QString loadFont(const QString &fontFile)
{
    static QHash<QString, QString> families;
    if (!families.contains(fontFile)) {
        const int id = QFile::exists(fontFile) ? QFontDatabase::addApplicationFont(fontFile) : -1;
        const QStringList fam = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        // Failures are stored too, as an empty name, so a bad file is tried just once per run.
        families.insert(fontFile, fam.isEmpty() ? QString() : fam.first());
    }
    return families.value(fontFile);
}

QPainterPath textPath(const QString &fontFile, const QString &text, qreal pixelSize)
{
    const QString family = loadFont(fontFile);
    if (family.isEmpty()) {
        std::fprintf(stderr, "artgen: cannot load the font file %s\n", qPrintable(fontFile));
        std::exit(1);
    }
    QFont f(family);
    f.setPixelSize(int(pixelSize));
    f.setHintingPreference(QFont::PreferNoHinting);
    // Several faces can share one family name, so weight and slant are taken from the file name.
    f.setBold(fontFile.contains(QLatin1String("Bold")));
    f.setItalic(fontFile.contains(QLatin1String("Oblique")) || fontFile.contains(QLatin1String("Italic")));
    f.setStyleStrategy(QFont::NoFontMerging);
    QPainterPath p;
    // The origin is the left end of the baseline, so letters rise into negative y.
    p.addText(0, 0, f, text);
    // Blank text may give an empty path; anything else must draw something.
    if (p.isEmpty() && !text.trimmed().isEmpty()) {
        std::fprintf(stderr, "artgen: the font file %s draws nothing for \"%s\"\n", qPrintable(fontFile),
                     qPrintable(text));
        std::exit(1);
    }
    return p;
}

QPainterPath fitted(const QPainterPath &p, const QRectF &box)
{
    const QRectF b = p.boundingRect();
    // A path with no width or no height, such as a level line, comes back unchanged, which avoids
    // dividing by zero.
    if (b.isEmpty())
        return p;
    const qreal s = std::min(box.width() / b.width(), box.height() / b.height());
    QTransform t;
    // Qt applies these to a point in reverse: centre on the origin, scale, then move to the box.
    // Bounds of 100 x 50 in a 40 x 40 box get s = 0.4 and end up 40 x 20.
    t.translate(box.center().x(), box.center().y());
    t.scale(s, s);
    t.translate(-b.center().x(), -b.center().y());
    return t.map(p);
}

void brush(QPainter &p, const QPainterPath &centre, qreal major, qreal minor,
           qreal angleDeg, qreal taperIn, qreal taperOut)
{
    const qreal len = centre.length();
    if (len <= 0)
        return;
    const int steps = std::max(2, int(len * 8));
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = 0; i <= steps; ++i) {
        const qreal t = qreal(i) / steps;
        qreal s = 1.0;
        // Size grows from 0.35 at the tip to 1 along a quarter sine: halfway through the taper it
        // is about 0.81. Where both tapers overlap, the smaller size wins.
        if (taperIn > 0 && t < taperIn)
            s = 0.35 + 0.65 * std::sin(t / taperIn * M_PI / 2);
        if (taperOut > 0 && t > 1.0 - taperOut)
            s = std::min(s, 0.35 + 0.65 * std::sin((1.0 - t) / taperOut * M_PI / 2));
        const QPointF pt = centre.pointAtPercent(t);
        p.save();
        p.translate(pt);
        p.rotate(angleDeg);
        p.drawEllipse(QPointF(0, 0), major * s / 2, minor * s / 2);
        p.restore();
    }
    p.restore();
}

uint32_t Rng::next()
{
    // Zero would map to itself for ever, which is why the constructor replaces a zero seed.
    uint32_t x = m_state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    m_state = x;
    return x;
}

double Rng::unit()
{
    // Uses the top 24 bits, so the largest result is 16777215 / 16777216, just below 1.
    return (next() >> 8) / double(1u << 24);
}

double Rng::range(double lo, double hi)
{
    return lo + (hi - lo) * unit();
}

QColor mix(const QColor &a, const QColor &b, double t)
{
    // t belongs in 0 to 1: 0 gives a and 1 gives b. Alpha is blended like the colours.
    auto m = [t](double x, double y) { return x + (y - x) * t; };
    return QColor::fromRgbF(float(m(a.redF(), b.redF())), float(m(a.greenF(), b.greenF())),
                            float(m(a.blueF(), b.blueF())), float(m(a.alphaF(), b.alphaF())));
}

} // namespace art
