#ifndef VEMKO_SHOWNFRAME_H
#define VEMKO_SHOWNFRAME_H

// Where and how large the game's frame shows in a picture of the real
// program's window, for the tests of the real program on any display.
#include <QImage>
#include <QRect>
#include <QString>

namespace shownframe {

const QRgb Pond = qRgb(160, 192, 255);
const QRgb GaugeTop = qRgb(247, 189, 251);
// The plain border round the frame (CFrameView::Border).
const QRgb Border = qRgb(16, 20, 28);
constexpr int FrameW = 240, FrameH = 320;

inline QRgb at(const QImage &img, int x, int y)
{
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height())
        return 0;
    return img.pixel(x, y) | 0xFF000000u;
}

// The frame as the window shows it.
struct Shown
{
    QRect content; // the game widget: the frame and its border
    QRect frame;
    int scale = 0; // whole device pixels per game pixel; 0 if not a whole scale
    bool crisp = false; // every game pixel an exact scale x scale block
    QString describe() const
    {
        return QStringLiteral("content %1,%2 %3x%4, frame %5,%6 %7x%8, scale %9, crisp %10")
            .arg(content.x()).arg(content.y()).arg(content.width()).arg(content.height())
            .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
            .arg(scale).arg(crisp);
    }
    // The largest whole scale that fits the content; centred in it.
    bool fits() const
    {
        return scale > 0
            && ((scale + 1) * FrameW > content.width() || (scale + 1) * FrameH > content.height());
    }
    bool centred() const
    {
        return qAbs((frame.left() - content.left()) - (content.right() - frame.right())) <= 1
            && qAbs((frame.top() - content.top()) - (content.bottom() - frame.bottom())) <= 1;
    }
};

// Finds the border along the middle row and column of area, and the frame
// inside it. Only a frame with a border on every side is found (a window of
// exactly the frame's size has none).
inline Shown findShown(const QImage &img, QRect area)
{
    Shown s;
    area &= img.rect();
    if (area.isEmpty())
        return s;
    const int y = area.center().y();
    int cl = area.left();
    while (cl <= area.right() && at(img, cl, y) != Border)
        ++cl;
    int fl = cl;
    while (fl <= area.right() && at(img, fl, y) == Border)
        ++fl;
    int cr = area.right();
    while (cr >= fl && at(img, cr, y) != Border)
        --cr;
    int fr = cr;
    while (fr >= fl && at(img, fr, y) == Border)
        --fr;
    if (fl > area.right() || fr < fl)
        return s;
    const int x = (fl + fr) / 2;
    int ct = area.top();
    while (ct <= area.bottom() && at(img, x, ct) != Border)
        ++ct;
    int ft = ct;
    while (ft <= area.bottom() && at(img, x, ft) == Border)
        ++ft;
    int cb = area.bottom();
    while (cb >= ft && at(img, x, cb) != Border)
        --cb;
    int fb = cb;
    while (fb >= ft && at(img, x, fb) == Border)
        --fb;
    if (ft > area.bottom() || fb < ft)
        return s;
    s.content = QRect(QPoint(cl, ct), QPoint(cr, cb));
    s.frame = QRect(QPoint(fl, ft), QPoint(fr, fb));
    const int n = s.frame.width() / FrameW;
    if (n < 1 || s.frame.size() != QSize(FrameW * n, FrameH * n))
        return s;
    s.scale = n;
    s.crisp = true;
    for (int gy = 0; gy < FrameH && s.crisp; ++gy)
        for (int gx = 0; gx < FrameW && s.crisp; ++gx) {
            const QRgb c = at(img, s.frame.x() + gx * n, s.frame.y() + gy * n);
            for (int dy = 0; dy < n && s.crisp; ++dy)
                for (int dx = 0; dx < n; ++dx)
                    if (at(img, s.frame.x() + gx * n + dx, s.frame.y() + gy * n + dy) != c) {
                        s.crisp = false;
                        break;
                    }
        }
    return s;
}

inline int differingPixels(const QImage &a, const QImage &b, const QRect &r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += at(a, x, y) != at(b, x, y);
    return n;
}

} // namespace shownframe

#endif
