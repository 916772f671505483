#include "game/FrameView.h"

#include <QPaintEngine>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cstring>

const QColor CFrameView::Border(16, 20, 28);

namespace {

// One row of the frame widened n times; n a constant, so that the inner
// loop unrolls.
template <int N> void widen(const quint32 *src, quint32 *out, int pixels)
{
    for (int i = 0; i < pixels; ++i) {
        const quint32 p = src[i];
        for (int j = 0; j < N; ++j)
            out[j] = p;
        out += N;
    }
}

void widenBy(int n, const quint32 *src, quint32 *out, int pixels)
{
    switch (n) {
    case 1: std::memcpy(out, src, size_t(pixels) * 4); break;
    case 2: widen<2>(src, out, pixels); break;
    case 3: widen<3>(src, out, pixels); break;
    case 4: widen<4>(src, out, pixels); break;
    case 5: widen<5>(src, out, pixels); break;
    case 6: widen<6>(src, out, pixels); break;
    default:
        for (int i = 0; i < pixels; ++i) {
            std::fill_n(out, n, src[i]);
            out += n;
        }
        break;
    }
}

} // namespace

CFrameView::CFrameView(QSize frame, QSize widget, qreal dpr)
    : m_Frame(frame), m_dDpr(dpr > 0 ? dpr : 1.0)
{
    // Qt rounds a window's size to device pixels the same way.
    m_DeviceSize = QSize(qRound(widget.width() * m_dDpr), qRound(widget.height() * m_dDpr));
    const int n = qMin(m_DeviceSize.width() / frame.width(), m_DeviceSize.height() / frame.height());
    QSize shown;
    if (n >= 1) {
        m_nScale = n;
        shown = frame * n;
    } else {
        m_nScale = 0;
        shown = frame.scaled(m_DeviceSize, Qt::KeepAspectRatio);
    }
    m_Target = QRect(QPoint((m_DeviceSize.width() - shown.width()) / 2,
                            (m_DeviceSize.height() - shown.height()) / 2),
                     shown);
}

bool CFrameView::toFrame(QPointF widgetPos, QPoint *framePos) const
{
    if (m_Target.isEmpty()) {
        *framePos = QPoint(-1, -1);
        return false;
    }
    // A point Qt gave in logical pixels is a device pixel divided by the
    // ratio; the small nudge keeps 151 / 1.5 * 1.5 from landing on 150.
    const double x = widgetPos.x() * m_dDpr + 1e-6 - m_Target.x();
    const double y = widgetPos.y() * m_dDpr + 1e-6 - m_Target.y();
    const QPoint p(qFloor(x * m_Frame.width() / m_Target.width()),
                   qFloor(y * m_Frame.height() / m_Target.height()));
    *framePos = p;
    return p.x() >= 0 && p.y() >= 0 && p.x() < m_Frame.width() && p.y() < m_Frame.height();
}

bool CFrameView::canReplicateInto(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
        || format == QImage::Format_ARGB32_Premultiplied;
}

void CFrameView::replicate(const QImage &frame, QImage *dest, const QRect &rect, QPoint at, int n,
                           QRgb fill)
{
    const QRect r = rect & dest->rect();
    if (r.isEmpty())
        return;
    const QRect body = QRect(at, frame.size() * n) & r;
    const quint32 border = fill | 0xFF000000u;
    const qsizetype bpl = dest->bytesPerLine();
    uchar *const bits = dest->bits();
    const int x0 = r.left(), x1 = r.right() + 1;
    const size_t rowBytes = size_t(x1 - x0) * 4;

    const quint32 *last = nullptr; // the row written last, and what it shows
    int lastSource = -2;           // -1: border only
    for (int y = r.top(); y <= r.bottom(); ++y) {
        quint32 *d = reinterpret_cast<quint32 *>(bits + y * bpl);
        const bool inBody = !body.isEmpty() && y >= body.top() && y <= body.bottom();
        const int source = inBody ? (y - at.y()) / n : -1;
        if (source == lastSource) {
            std::memcpy(d + x0, last + x0, rowBytes);
            last = d;
            continue;
        }
        last = d;
        lastSource = source;
        if (!inBody) {
            std::fill(d + x0, d + x1, border);
            continue;
        }
        std::fill(d + x0, d + body.left(), border);
        const quint32 *s = reinterpret_cast<const quint32 *>(frame.constScanLine(source));
        quint32 *out = d + body.left();
        int left = body.width();
        int sx = (body.left() - at.x()) / n;
        // A block cut by the rectangle's left edge.
        if (const int cut = (body.left() - at.x()) % n) {
            const int c = qMin(n - cut, left);
            std::fill_n(out, c, s[sx++]);
            out += c;
            left -= c;
        }
        const int whole = left / n;
        widenBy(n, s + sx, out, whole);
        out += whole * n;
        left -= whole * n;
        if (left > 0)
            std::fill_n(out, left, s[sx + whole]);
        std::fill(d + body.right() + 1, d + x1, border);
    }
}

void CFrameView::draw(QPainter *screen, const QImage &frame) const
{
    // Straight into the window's own pixels where the painter draws into
    // an image at whole device pixels: one pass, and no copy of the frame
    // at its shown size.
    QPaintEngine *engine = screen->paintEngine();
    QPaintDevice *device = engine ? engine->paintDevice() : nullptr;
    const QTransform t = screen->deviceTransform();
    if (m_nScale > 0 && device && device->devType() == QInternal::Image
        && engine->type() == QPaintEngine::Raster && t.type() <= QTransform::TxScale
        && qFuzzyCompare(t.m11(), m_dDpr) && qFuzzyCompare(t.m22(), m_dDpr)
        && (frame.format() == QImage::Format_RGB32
            || frame.format() == QImage::Format_ARGB32_Premultiplied)) {
        auto *image = static_cast<QImage *>(device);
        if (canReplicateInto(image->format())) {
            const QPoint origin(qRound(t.dx()), qRound(t.dy()));
            replicate(frame, image, QRect(origin, m_DeviceSize), origin + m_Target.topLeft(),
                      m_nScale, Border.rgb());
            return;
        }
    }

    // Elsewhere Qt draws it: the border round the frame, then the frame.
    const QRectF all(QPointF(0, 0), QSizeF(m_DeviceSize) / m_dDpr);
    const QRectF shown(QPointF(m_Target.topLeft()) / m_dDpr, QSizeF(m_Target.size()) / m_dDpr);
    screen->save();
    screen->fillRect(QRectF(all.left(), all.top(), all.width(), shown.top()), Border);
    screen->fillRect(QRectF(all.left(), shown.bottom(), all.width(), all.bottom() - shown.bottom()),
                     Border);
    screen->fillRect(QRectF(all.left(), shown.top(), shown.left(), shown.height()), Border);
    screen->fillRect(QRectF(shown.right(), shown.top(), all.right() - shown.right(), shown.height()),
                     Border);
    screen->setRenderHint(QPainter::SmoothPixmapTransform, m_nScale == 0);
    screen->drawImage(shown, frame);
    screen->restore();
}
