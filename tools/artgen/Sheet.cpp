/*
 * Composes finished pictures into previews: a mock title screen, and a large sheet that includes
 * it. The sheet lays out the pictures in labelled cells twice, over two backgrounds, with two mock
 * screens below at normal and triple size. A first layout pass only measures, because the sheet's
 * height must be known before its image exists. Pictures are fetched by name, and a name that is
 * not found leaves a blank spot.
 */
#include "Sheet.h"

#include <QFont>
#include <QPainter>

namespace sheet {

namespace {

const QColor kPond(160, 192, 255);

// The first match wins. An unknown name gives a null image, which drawImage skips.
QImage find(const QList<art::Picture> &pics, const QString &name)
{
    for (const art::Picture &p : pics)
        if (p.name == name)
            return p.image;
    return QImage();
}

// Fast transformation repeats pixels without smoothing, so a whole factor shows each source pixel
// as a sharp block.
QImage enlarged(const QImage &img, int f)
{
    return img.scaled(img.width() * f, img.height() * f, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// One panel of cells on the given background; returns its height.
int panel(QPainter *p, const QList<art::Picture> &pics, const QColor &bg, int top, int width, bool measure)
{
    const int pad = 8, label = 12;
    int x = pad, y = top + pad, rowH = 0;
    for (const art::Picture &pic : pics) {
        // A cell holds the picture, its fourfold copy and three pads across, with a label strip
        // below. A 16 x 16 picture takes 16 * 5 + 24 = 104 by 16 * 4 + 20 = 84.
        const int cw = pic.image.width() * 5 + 3 * pad, ch = pic.image.height() * 4 + label + pad;
        if (x + cw > width) {
            x = pad;
            y += rowH + pad;
            rowH = 0;
        }
        // Measuring runs the same layout without touching the painter, so its height holds for a
        // drawing pass with the same pictures and width.
        if (!measure) {
            p->fillRect(x - 2, y - 2, cw - pad + 4, ch + 2, bg);
            p->drawImage(x, y, pic.image);
            p->drawImage(x + pic.image.width() + pad, y, enlarged(pic.image, 4));
            p->setPen(bg == Qt::black ? QColor(200, 200, 200) : QColor(20, 30, 60));
            p->drawText(x, y + pic.image.height() * 4 + label, pic.name);
        }
        x += cw;
        rowH = std::max(rowH, ch);
    }
    // The height is relative to top, so panels can be stacked by adding it. One row of 16 x 16
    // pictures gives 8 + 84 + 8 = 100; an empty list gives 16.
    return y + rowH + pad - top;
}

} // namespace

QImage mockTitle(const QList<art::Picture> &pics)
{
    QImage screen(240, 320, QImage::Format_ARGB32);
    screen.fill(kPond);
    QPainter p(&screen);
    // Fish swimming behind everything, a few of each kind and heading.
    const struct { const char *name; int x, y; } fishes[] = {
        {"goldfish4_small", 10, 230}, {"fish2_5_small", 185, 250}, {"goldfish7_small", 20, 100},
        {"fish2_3_small", 150, 40}, {"goldfish1_small", 205, 160}, {"fish2_2_small", 8, 270},
        {"goldfish6_small", 120, 280}, {"fish2_8_small", 70, 120}, {"goldfish3_small", 95, 180},
        {"fish2_1_small", 215, 70}, {"goldfish5_small", 160, 95}, {"fish2_6_small", 50, 40},
        {"goldfish2_small", 30, 160}, {"fish2_4_small", 170, 195}, {"goldfish8_small", 2, 2}};
    for (const auto &f : fishes)
        p.drawImage(f.x, f.y, find(pics, QString::fromLatin1(f.name)));
    // The palette picture is converted to ARGB first, which carries over the alpha held in its
    // colour table.
    p.drawImage(find(pics, QStringLiteral("logo2_small")).isNull() ? QPoint() : QPoint(35, 50),
                find(pics, QStringLiteral("logo2_small")).convertToFormat(QImage::Format_ARGB32));
    p.drawImage(40, 60, find(pics, QStringLiteral("title_small")));
    p.drawImage(150, 135, find(pics, QStringLiteral("titlenum_small")));
    p.drawImage(130, 210, find(pics, QStringLiteral("hardoff_small")));
    p.drawImage(70, 210, find(pics, QStringLiteral("easy_small")));
    p.drawImage(80, 240, find(pics, QStringLiteral("startlogo_small")));
    // Strength gauge as the scoop draws it, then the row of fish marks.
    p.fillRect(50, 10, 150, 8, Qt::black);
    for (int k = 0; k < 8; ++k)
        p.fillRect(50, 10 + k, 150, 1, QColor(247 - 3 * k, 189 - 20 * k, 251 - 2 * k));
    // Marks 10 pixels wide at steps of 12 leave gaps of 2; the fifteenth ends at x = 213, inside
    // the 240-pixel screen.
    for (int i = 0; i < 15; ++i)
        p.drawImage(35 + 12 * i, 25, find(pics, i < 4 ? QStringLiteral("kinlist1_small") : QStringLiteral("kinlist2_small")));
    p.drawImage(150, 270, find(pics, QStringLiteral("pointer1_small")));
    return screen;
}

QImage contactSheet(const QList<art::Picture> &pics)
{
    const int width = 1500;
    // A one-pixel image is enough here, since the painter is only passed along while measuring.
    QImage probe(1, 1, QImage::Format_ARGB32);
    QPainter pp(&probe);
    const int h1 = panel(&pp, pics, kPond, 0, width, true);
    pp.end();
    const QImage mock = mockTitle(pics);
    // A scoop and the other status-row icons over black, as on the clear screen.
    QImage night(240, 320, QImage::Format_ARGB32);
    night.fill(Qt::black);
    {
        // The inner block ends this painter before the picture is copied onto the sheet.
        QPainter n(&night);
        for (int i = 0; i < 15; ++i)
            n.drawImage(35 + 12 * i, 25, find(pics, i < 9 ? QStringLiteral("kinlist1_small") : QStringLiteral("kinlist2_small")));
        const char *digits[] = {"num1", "num2", "num5", "num9"};
        for (int i = 0; i < 4; ++i)
            n.drawImage(40 + 15 * i, 100, find(pics, QString::fromLatin1(digits[i])));
        // Twelve pixels high at y = 113, the unit ends at 125, level with the 25-pixel digits
        // drawn at y = 100.
        n.drawImage(102, 113, find(pics, QStringLiteral("min")));
        const char *word[] = {"V", "E", "M", "K", "O", "dot", "Hihun", "N", "O"};
        for (int i = 0; i < 9; ++i)
            n.drawImage(20 + 16 * i, 160, find(pics, QString::fromLatin1(word[i])));
        n.drawImage(20, 190, find(pics, QStringLiteral("arrow2")));
        n.drawImage(40, 190, find(pics, QStringLiteral("arrow1")));
        n.drawImage(60, 190, find(pics, QStringLiteral("del")));
        n.drawImage(20, 230, find(pics, QStringLiteral("pointer2_small")));
        n.drawImage(90, 230, find(pics, QStringLiteral("pointer3_small")));
    }
    const int mockH = 320 * 3 + 20;
    QImage out(width, h1 * 2 + mockH + 20, QImage::Format_ARGB32);
    out.fill(QColor(90, 90, 90));
    QPainter p(&out);
    QFont f(QStringLiteral("DejaVu Sans"));
    // Set in pixels, so the labels fit their 12-pixel strip whatever the resolution.
    f.setPixelSize(9);
    p.setFont(f);
    panel(&p, pics, kPond, 0, width, false);
    // Same pictures and width as the first panel, so it is also h1 high and the screens can start
    // below 2 * h1.
    panel(&p, pics, Qt::black, h1, width, false);
    const int y = h1 * 2 + 10;
    p.drawImage(10, y, mock);
    p.drawImage(10, y + 330, night);
    p.drawImage(270, y, enlarged(mock, 3));
    // The tripled screen is 720 wide but only 500 pixels remain from x = 1000, so just its left
    // 480 are kept, which are 160 of the 240 columns.
    p.drawImage(270 + 720 + 10, y, enlarged(night, 3).copy(0, 0, 480, 960));
    return out;
}

} // namespace sheet
