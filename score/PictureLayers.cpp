/*
 * Flattens a run of placed pictures into a few images and draws those instead. build gives each
 * picture a layer from the overlaps of visible rectangles and paints one image per layer; draw
 * puts the images down in layer order, or goes back to the kept run when drawsExactly refuses the
 * painter.
 */
#include "score/PictureLayers.h"

#include <QHash>
#include <QPainter>

namespace {

// Pictures never change once decoded: their visible parts are worked out
// once.
QRect visiblePart(const QPixmap *pixmap)
{
    // The cache lives for the whole program and is keyed by cacheKey, which copies of a pixmap
    // share.
    static QHash<qint64, QRect> known;
    const qint64 key = pixmap->cacheKey();
    auto it = known.constFind(key);
    if (it == known.constEnd())
        it = known.insert(key, CPictureLayers::visibleRect(*pixmap));
    return *it;
}

} // namespace

QRect CPictureLayers::visibleRect(const QPixmap &pixmap)
{
    const QImage img = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    QRect used;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        int left = -1, right = -1;
        for (int x = 0; x < img.width(); ++x) {
            if (qAlpha(line[x])) {
                if (left < 0)
                    left = x;
                right = x;
            }
        }
        // A row with visible pixels at 3 and 7 adds x 3 to 7, width 5; a fully clear picture
        // leaves the rectangle empty.
        if (left >= 0)
            used |= QRect(left, y, right - left + 1, 1);
    }
    return used;
}

void CPictureLayers::build(const QVector<Placed> &run)
{
    // Each picture goes one layer above the highest earlier picture whose
    // visible part it overlaps.
    QVector<QRect> area(run.size());
    QVector<int> level(run.size(), 0);
    QVector<QRect> bounds;
    for (int i = 0; i < run.size(); ++i) {
        area[i] = visiblePart(run[i].pixmap).translated(run[i].at);
        if (area[i].isEmpty()) {
            // -1 keeps a fully clear picture out of every layer and below the comparison made for
            // later ones.
            level[i] = -1;
            continue;
        }
        for (int j = 0; j < i; ++j) {
            // With A first, B over A and C over B alone, the levels are 0, 1 and 2; C over A alone
            // would get 1.
            if (level[j] >= level[i] && area[j].intersects(area[i]))
                level[i] = level[j] + 1;
        }
        if (level[i] >= bounds.size())
            bounds.resize(level[i] + 1);
        bounds[level[i]] |= area[i];
    }
    // The run holds pointers, not copies, so the pictures must stay alive as long as draw may be
    // called.
    m_Run = run;
    m_Images.clear();
    m_Origins.clear();
    for (int l = 0; l < bounds.size(); ++l) {
        QImage img(bounds[l].size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter lp(&img);
        // Within a layer no two visible parts meet: each pixel is a plain
        // copy of the one picture that covers it.
        lp.setCompositionMode(QPainter::CompositionMode_Source);
        for (int i = 0; i < run.size(); ++i) {
            if (level[i] != l)
                continue;
            lp.drawPixmap(area[i].topLeft() - bounds[l].topLeft(), *run[i].pixmap,
                          visiblePart(run[i].pixmap));
        }
        lp.end();
        m_Images.append(img);
        m_Origins.append(bounds[l].topLeft());
    }
}

void CPictureLayers::draw(QPainter *p, QPoint offset) const
{
    if (!drawsExactly(p)) {
        for (const Placed &pl : m_Run)
            p->drawPixmap(pl.at + offset, *pl.pixmap);
        return;
    }
    for (int l = 0; l < m_Images.size(); ++l)
        p->drawImage(m_Origins[l] + offset, m_Images[l]);
}

bool CPictureLayers::drawsExactly(const QPainter *p)
{
    if (p->compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    // A shift of 12.0 passes, 12.5 does not.
    const QTransform &t = p->worldTransform();
    return t.type() == QTransform::TxNone
        || (t.type() == QTransform::TxTranslate && t.dx() == qRound(t.dx())
            && t.dy() == qRound(t.dy()));
}
