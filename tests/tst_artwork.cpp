#include <QtTest>

#include <QImage>
#include <QPixmap>
#include <QSet>

#include "game/FishAreas.h"
#include "objects/fish.h"

// The pictures compiled into the library: sizes, transparency, and the
// geometry the game relies on (hit rectangles on the fish, the scoop's
// paper over its catching rectangle).

namespace {

QImage picture(const QString &name)
{
    return QImage(QStringLiteral(":/images/%1.png").arg(name)).convertToFormat(QImage::Format_ARGB32);
}

// Share of the pixels of the rectangles (inclusive edges) that are drawn.
double coverage(const QImage &img, const QList<QRect> &rects)
{
    int on = 0, all = 0;
    for (const QRect &r : rects)
        for (int y = r.y(); y <= r.y() + r.height(); ++y)
            for (int x = r.x(); x <= r.x() + r.width(); ++x) {
                ++all;
                if (img.rect().contains(x, y) && qAlpha(img.pixel(x, y)) >= 128)
                    ++on;
            }
    return all ? double(on) / all : 0.0;
}

// Mean of a channel over the clearly drawn pixels.
double meanOver(const QImage &img, int (*channel)(QRgb))
{
    double sum = 0;
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb px = img.pixel(x, y);
            if (qAlpha(px) >= 200) {
                sum += channel(px);
                ++n;
            }
        }
    return n ? sum / n : 0.0;
}

int luma(QRgb px)
{
    return qGray(px);
}

} // namespace

class TestArtwork : public QObject
{
    Q_OBJECT
private slots:
    void everyPicture_data();
    void everyPicture();
    void subTitleIsPaletteWithClearColour();
    void fishHitRectanglesLieOnTheFish_data();
    void fishHitRectanglesLieOnTheFish();
    void fishPicturesPairedAsTheGameDrawsThem();
    void scoopPaperFillsCatchingRectangle();
    void markAndLevelPicturesDiffer();
    void glowFadesInsideItsPicture_data();
    void glowFadesInsideItsPicture();
    void subTitleEdgesAreTransparentNotPond();
    void blackFishGlintsKeepTheirBrightness();
};

void TestArtwork::everyPicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    auto row = [](const QString &n, int w, int h) { QTest::newRow(qPrintable(n)) << n << QSize(w, h); };
    const QSize gold[8] = {{24, 36}, {24, 36}, {36, 24}, {36, 24}, {30, 30}, {30, 30}, {30, 30}, {30, 30}};
    const QSize black[8] = {{24, 35}, {24, 35}, {35, 24}, {35, 24}, {33, 32}, {32, 33}, {32, 33}, {33, 32}};
    for (int i = 0; i < 8; ++i) {
        row(QStringLiteral("goldfish%1_small").arg(i + 1), gold[i].width(), gold[i].height());
        row(QStringLiteral("fish2_%1_small").arg(i + 1), black[i].width(), black[i].height());
    }
    row("title_small", 154, 120);
    row("titlenum_small", 59, 76);
    row("logo2_small", 65, 26);
    for (int i = 1; i <= 3; ++i)
        row(QStringLiteral("pointer%1_small").arg(i), 53, 49);
    row("kinlist1_small", 10, 10);
    row("kinlist2_small", 10, 10);
    for (int d = 0; d <= 9; ++d)
        row(QStringLiteral("num%1").arg(d), 15, 25);
    for (const char *n : {"hour", "min", "sec"})
        row(QString::fromLatin1(n), 12, 12);
    row("startlogo_small", 82, 18);
    row("bootlogo", 193, 22);
    row("presents", 61, 17);
    row("hard_small", 43, 20);
    row("hardoff_small", 43, 20);
    row("easy_small", 42, 22);
    row("easyoff_small", 42, 22);
    for (char c = 'A'; c <= 'Z'; ++c)
        row(QString(QLatin1Char(c)), c == 'N' || c == 'O' ? 15 : 16, 16);
    for (const char *n : {"dot", "Hihun", "arrow1", "arrow2", "del"})
        row(QString::fromLatin1(n), 16, 16);
}

void TestArtwork::everyPicture()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    // Decoded the way the game decodes them: from the bytes, format guessed.
    QFile f(QStringLiteral(":/images/%1.png").arg(name));
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(name));
    const QByteArray data = f.readAll();
    QPixmap pm;
    QVERIFY(pm.loadFromData(reinterpret_cast<const uchar *>(data.constData()), uint(data.size())));
    QCOMPARE(pm.size(), size);

    // As stored: RGBA, or a palette with a clear entry; never flattened.
    QVERIFY2(QImage(f.fileName()).hasAlphaChannel(), qPrintable(name));
    const QImage img = picture(name);
    const int w = img.width() - 1, h = img.height() - 1;
    for (const QPoint &corner : {QPoint(0, 0), QPoint(w, 0), QPoint(0, h), QPoint(w, h)})
        QVERIFY2(qAlpha(img.pixel(corner)) == 0,
                 qPrintable(QStringLiteral("%1 corner (%2, %3)").arg(name).arg(corner.x()).arg(corner.y())));
    int clear = 0, solid = 0;
    for (int y = 0; y <= h; ++y)
        for (int x = 0; x <= w; ++x) {
            const int a = qAlpha(img.pixel(x, y));
            clear += a == 0;
            solid += a >= 200;
        }
    QVERIFY2(clear > 0, "background must show through");
    QVERIFY2(solid >= 4, "picture must draw something solid");
}

void TestArtwork::subTitleIsPaletteWithClearColour()
{
    const QImage img(QStringLiteral(":/images/logo2_small.png"));
    QCOMPARE(img.format(), QImage::Format_Indexed8);
    const QList<QRgb> table = img.colorTable();
    QVERIFY(table.size() <= 256);
    QVERIFY(std::any_of(table.begin(), table.end(), [](QRgb c) { return qAlpha(c) == 0; }));
}

void TestArtwork::fishHitRectanglesLieOnTheFish_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<QRect>>("rects");
    // The game's own rectangles, each against the picture a fish shows
    // while its heading uses them.
    const char *const kinds[2] = {"goldfish%1_small", "fish2_%1_small"};
    const FishAreas::List *tables[2] = {FishAreas::GoldFish, FishAreas::BlackFish};
    for (int kind = 0; kind < 2; ++kind) {
        QSet<QString> seen;
        for (int way = 0; way < CFish::WayCount; ++way) {
            const int type = CFish::areaTypeOf(way);
            const QString name = QString::fromLatin1(kinds[kind]).arg(CFish::imageIndexOf(way) + 1);
            if (seen.contains(name + QString::number(type)))
                continue;
            seen.insert(name + QString::number(type));
            QList<QRect> rects;
            for (int j = 0; j < tables[kind][type].count; ++j) {
                const FishAreas::Rect &r = tables[kind][type].rects[j];
                rects.append(QRect(r.x, r.y, r.w, r.h));
            }
            QTest::addRow("%s area %d", qPrintable(name), type) << name << rects;
        }
    }
}

void TestArtwork::fishPicturesPairedAsTheGameDrawsThem()
{
    // The art generator places each fish by the picture number the shared
    // table gives an area type; the game pairs them through the heading.
    for (int way = 0; way < CFish::WayCount; ++way)
        QCOMPARE(FishAreas::PictureNumber[CFish::areaTypeOf(way)], CFish::imageIndexOf(way) + 1);
}

void TestArtwork::fishHitRectanglesLieOnTheFish()
{
    QFETCH(QString, name);
    QFETCH(QList<QRect>, rects);
    const QImage img = picture(name);
    // A catch must look like a catch: the rectangles sit on the drawn fish,
    // not on open water beside it.
    const double c = coverage(img, rects);
    QVERIFY2(c >= 0.8, qPrintable(QStringLiteral("%1: %2 of the hit pixels drawn").arg(name).arg(c)));
}

void TestArtwork::scoopPaperFillsCatchingRectangle()
{
    const QImage dry = picture(QStringLiteral("pointer1_small"));
    const QImage wet = picture(QStringLiteral("pointer2_small"));
    const QImage torn = picture(QStringLiteral("pointer3_small"));
    const QPoint centre(18, 19);
    // The frame runs along the edges of the 38 x 39 catching rectangle.
    const QList<QPoint> rim = {{1, 19}, {36, 19}, {18, 1}, {18, 37}, {6, 6}};
    for (const QImage *img : {&dry, &wet, &torn})
        for (const QPoint &pt : rim)
            QVERIFY2(qAlpha(img->pixel(pt)) == 255, qPrintable(QStringLiteral("rim at (%1, %2)").arg(pt.x()).arg(pt.y())));
    // The handle leaves towards the lower right; above it there is only water.
    for (const QImage *img : {&dry, &wet, &torn}) {
        QCOMPARE(qAlpha(img->pixel(44, 42)), 255);
        QCOMPARE(qAlpha(img->pixel(48, 8)), 0);
    }
    const QRgb paper = dry.pixel(centre), film = wet.pixel(centre);
    QVERIFY(qAlpha(paper) >= 230 && qGray(paper) >= 220); // dry: white and nearly opaque
    QVERIFY(qAlpha(film) < 200);                          // wet: see-through
    QVERIFY(qBlue(film) > qRed(film) + 20);               // ... and bluish
    QCOMPARE(qAlpha(torn.pixel(centre)), 0);              // torn: a hole in the middle
}

void TestArtwork::markAndLevelPicturesDiffer()
{
    const QImage caught = picture(QStringLiteral("kinlist1_small"));
    const QImage waiting = picture(QStringLiteral("kinlist2_small"));
    QVERIFY(meanOver(caught, qRed) > meanOver(waiting, qRed) + 60);

    for (const char *level : {"hard", "easy"}) {
        const QImage on = picture(QStringLiteral("%1_small").arg(QLatin1String(level)));
        const QImage off = picture(QStringLiteral("%1off_small").arg(QLatin1String(level)));
        QCOMPARE(on.size(), off.size());
        QVERIFY2(meanOver(on, luma) > meanOver(off, luma) + 50, level);
    }
}

void TestArtwork::glowFadesInsideItsPicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("titlenum_small") << QStringLiteral("titlenum_small");
    for (char c = 'A'; c <= 'Z'; ++c)
        QTest::newRow(QByteArray(1, c).constData()) << QString(QLatin1Char(c));
    for (const char *n : {"dot", "Hihun", "arrow1", "arrow2", "del"})
        QTest::newRow(n) << QString::fromLatin1(n);
}

void TestArtwork::glowFadesInsideItsPicture()
{
    QFETCH(QString, name);
    const QImage img = picture(name);
    const int w = img.width(), h = img.height();
    // A glow cut by the picture's edge shows as a hard line where the
    // picture ends (on the title, the numeral's lower edge meets the level
    // buttons). The glow must have faded to almost nothing at every edge
    // pixel, and the solid strokes keep two pixels clear of every edge.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int a = qAlpha(img.pixel(x, y));
            const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            const bool nearEdge = x < 2 || y < 2 || x > w - 3 || y > h - 3;
            QVERIFY2(!edge || a <= 10, qPrintable(QStringLiteral("alpha %1 at edge (%2, %3)").arg(a).arg(x).arg(y)));
            QVERIFY2(!nearEdge || a < 128, qPrintable(QStringLiteral("stroke at (%1, %2)").arg(x).arg(y)));
        }
}

void TestArtwork::subTitleEdgesAreTransparentNotPond()
{
    // Fish swim under the sub-title on the title screen, so its outer
    // pixels must be see-through, not mixed with the pond's colour before
    // it is drawn: over black they keep the dark outline's colour.
    const QImage img = picture(QStringLiteral("logo2_small")).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int rim = 0, seeThrough = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb px = img.pixel(x, y);
            if (qAlpha(px) == 0)
                continue;
            bool outer = false;
            for (const QPoint &d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                const QPoint q = QPoint(x, y) + d;
                outer = outer || !img.rect().contains(q) || qAlpha(img.pixel(q)) == 0;
            }
            if (!outer)
                continue;
            ++rim;
            seeThrough += qAlpha(px) < 255;
            QVERIFY2(qBlue(px) <= 40, qPrintable(QStringLiteral("pond blue %1 at (%2, %3)").arg(qBlue(px)).arg(x).arg(y)));
        }
    QVERIFY(rim > 50);
    QVERIFY2(seeThrough * 10 >= rim * 9, qPrintable(QStringLiteral("%1 of %2 edge pixels see-through").arg(seeThrough).arg(rim)));
}

void TestArtwork::blackFishGlintsKeepTheirBrightness()
{
    // Each eye's highlight is the brightest spot of the black fish. It
    // must look the same in all eight headings, or it flickers as the
    // fish turns.
    int lo = 255, hi = 0;
    for (int i = 1; i <= 8; ++i) {
        const QString name = QStringLiteral("fish2_%1_small").arg(i);
        const QImage img = picture(name).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        struct Spot { int luma; QPoint at; };
        QList<Spot> spots;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                spots.append({qGray(img.pixel(x, y)), QPoint(x, y)}); // over black
        std::stable_sort(spots.begin(), spots.end(), [](const Spot &a, const Spot &b) { return a.luma > b.luma; });
        const Spot first = spots.first();
        const auto second = std::find_if(spots.begin(), spots.end(), [&](const Spot &s) {
            return (s.at - first.at).manhattanLength() >= 4;
        });
        QVERIFY(second != spots.end());
        for (int luma : {first.luma, second->luma}) {
            lo = std::min(lo, luma);
            hi = std::max(hi, luma);
        }
    }
    QVERIFY2(lo >= 180, qPrintable(QStringLiteral("dimmest glint %1").arg(lo)));
    QVERIFY2(hi - lo <= 16, qPrintable(QStringLiteral("glints from %1 to %2").arg(lo).arg(hi)));
}

QTEST_MAIN(TestArtwork)
#include "tst_artwork.moc"
