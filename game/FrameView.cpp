#include "game/FrameView.h"

#include <QPaintEngine>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

const QColor CFrameView::Border(16, 20, 28);

namespace {

void fillPixels(quint32 *out, int pixels, quint32 value)
{
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32(int(value));
    for (; pixels >= 4; pixels -= 4, out += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), v);
#endif
    std::fill_n(out, pixels, value);
}

#if defined(__SSE2__)
// Four frame pixels a b c d widened N times are N stores of four pixels,
// each a shuffle of abcd: for N = 3, aaab bbcc cddd.
template <int N> constexpr int lane(int store, int i)
{
    return (store * 4 + i) / N;
}
template <int N, int Store> inline void put(__m128i abcd, quint32 *out)
{
    constexpr int imm = lane<N>(Store, 0) | lane<N>(Store, 1) << 2 | lane<N>(Store, 2) << 4
        | lane<N>(Store, 3) << 6;
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 4 * Store), _mm_shuffle_epi32(abcd, imm));
}
template <int N, int... Stores>
inline void putAll(__m128i abcd, quint32 *out, std::integer_sequence<int, Stores...>)
{
    (put<N, Stores>(abcd, out), ...);
}
#endif

// One row of the frame widened n times; n a constant, so that the loops
// unroll.
template <int N> void widen(const quint32 *src, quint32 *out, int pixels)
{
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= pixels; i += 4, out += 4 * N)
        putAll<N>(_mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i)), out,
                  std::make_integer_sequence<int, N>());
#endif
    for (; i < pixels; ++i, out += N)
        std::fill_n(out, N, src[i]);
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
        for (int i = 0; i < pixels; ++i, out += n)
            fillPixels(out, n, src[i]);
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

QRect CFrameView::toWidget(const QRect &frameRect) const
{
    if (m_Target.isEmpty() || frameRect.isEmpty())
        return QRect();
    const double sx = double(m_Target.width()) / m_Frame.width();
    const double sy = double(m_Target.height()) / m_Frame.height();
    // A shrunk frame is smoothed: each pixel reaches into its neighbours.
    const double grow = m_nScale == 0 ? 1.0 : 0.0;
    const double left = (m_Target.x() + (frameRect.left() - grow) * sx) / m_dDpr;
    const double top = (m_Target.y() + (frameRect.top() - grow) * sy) / m_dDpr;
    const double right = (m_Target.x() + (frameRect.right() + 1 + grow) * sx) / m_dDpr;
    const double bottom = (m_Target.y() + (frameRect.bottom() + 1 + grow) * sy) / m_dDpr;
    return QRect(QPoint(qFloor(left), qFloor(top)), QPoint(qCeil(right) - 1, qCeil(bottom) - 1));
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

    const quint32 *last = nullptr; // the last frame row written, and its source row
    int lastSource = -1;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        quint32 *d = reinterpret_cast<quint32 *>(bits + y * bpl);
        if (body.isEmpty() || y < body.top() || y > body.bottom()) {
            fillPixels(d + x0, x1 - x0, border);
            continue;
        }
        fillPixels(d + x0, body.left() - x0, border);
        fillPixels(d + body.right() + 1, x1 - body.right() - 1, border);
        const int source = (y - at.y()) / n;
        if (source == lastSource) {
            std::memcpy(d + body.left(), last + body.left(), size_t(body.width()) * 4);
            last = d;
            continue;
        }
        last = d;
        lastSource = source;
        const quint32 *s = reinterpret_cast<const quint32 *>(frame.constScanLine(source));
        quint32 *out = d + body.left();
        int left = body.width();
        int sx = (body.left() - at.x()) / n;
        // A block cut by the rectangle's left edge.
        if (const int cut = (body.left() - at.x()) % n) {
            const int c = qMin(n - cut, left);
            fillPixels(out, c, s[sx++]);
            out += c;
            left -= c;
        }
        const int whole = left / n;
        widenBy(n, s + sx, out, whole);
        out += whole * n;
        left -= whole * n;
        if (left > 0)
            fillPixels(out, left, s[sx + whole]);
    }
}

void CFrameView::draw(QPainter *screen, const QImage &frame) const
{
    // From 2x on, straight into the window's own pixels where the painter
    // draws into an image: one pass, and no copy of the frame at its shown
    // size. That is several times faster than Qt's scaled drawImage, which
    // works pixel by pixel (bench/frameScale). At 1x Qt's plain copy is
    // the faster, but only through one rectangle: through a region of
    // several it goes line by line and hands the lines to worker threads.
    QPaintEngine *engine = screen->paintEngine();
    QPaintDevice *device = engine ? engine->paintDevice() : nullptr;
    const QTransform t = screen->deviceTransform();
    if (m_nScale >= 1 && device && device->devType() == QInternal::Image
        && engine->type() == QPaintEngine::Raster && t.type() <= QTransform::TxScale
        && qFuzzyCompare(t.m11(), m_dDpr) && qFuzzyCompare(t.m22(), m_dDpr)
        && (frame.format() == QImage::Format_RGB32
            || frame.format() == QImage::Format_ARGB32_Premultiplied)
        && canReplicateInto(static_cast<QImage *>(device)->format())) {
        const QPoint origin(qRound(t.dx()), qRound(t.dy()));
        // Only what the paint may change (a widget's paint event clips to
        // its region): the rest is shown already.
        QRegion area = engine->systemClip();
        if (area.isEmpty())
            area = QRect(origin, m_DeviceSize);
        else
            area &= QRect(origin, m_DeviceSize);
        if (screen->hasClipping())
            area &= t.map(screen->clipRegion());
        if (m_nScale >= 2 || area.rectCount() > 1) {
            auto *image = static_cast<QImage *>(device);
            for (const QRect &r : area)
                replicate(frame, image, r, origin + m_Target.topLeft(), m_nScale, Border.rgb());
            return;
        }
    }

    // Elsewhere Qt draws it: the border round the frame, then the frame,
    // whole pixels at any whole scale, smoothed only when shrunk.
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
