#include "display/TextLine.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStaticText>

void CTextLine::draw(QPainter *p, int x, int y, const QString &text)
{
    const QFont &font = p->font();
    // A line wholly below the frame (the title's notice) leaves no pixel,
    // and is not laid out: the first line laid out brings in the fonts and
    // the shaping library. No face rises twice its pixel size above its
    // baseline.
    if (p->device() && p->worldTransform().type() == QTransform::TxNone && font.pixelSize() > 0
        && y - 2 * font.pixelSize() >= p->device()->height())
        return;
    const QRgb colour = p->pen().color().rgba();
    if (!m_bValid || text != m_Text || colour != m_Colour || font != m_Font)
        render(font, colour, text);
    if (!m_Image.isNull())
        p->drawImage(QPoint(x, y) + m_Offset, m_Image);
}

void CTextLine::render(const QFont &font, QRgb colour, const QString &text)
{
    m_Text = text;
    m_Font = font;
    m_Colour = colour;
    m_bValid = true;
    m_Image = QImage();
    if (text.isEmpty())
        return;
    const QFontMetrics metrics(font);
    // Room round the advance for what glyphs put outside it (overhangs,
    // the soft edge of antialiasing).
    const int pad = metrics.height();
    const QSize size(metrics.horizontalAdvance(text) + 2 * pad, metrics.height() + 2 * pad);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setFont(font);
        p.setPen(QColor::fromRgba(colour));
        QStaticText line(text);
        line.setTextFormat(Qt::PlainText);
        p.drawStaticText(QPointF(pad, pad), line);
    }
    // Only the part with ink is kept and drawn.
    int left = size.width(), right = -1, top = size.height(), bottom = -1;
    for (int row = 0; row < size.height(); ++row) {
        const QRgb *px = reinterpret_cast<const QRgb *>(image.constScanLine(row));
        for (int col = 0; col < size.width(); ++col) {
            if (qAlpha(px[col]) == 0)
                continue;
            left = qMin(left, col);
            right = qMax(right, col);
            top = qMin(top, row);
            bottom = qMax(bottom, row);
        }
    }
    if (right < 0)
        return; // nothing with ink: spaces only
    m_Image = image.copy(left, top, right - left + 1, bottom - top + 1);
    // The top left of the line sat at (pad, pad); the baseline is an ascent
    // below it.
    m_Offset = QPoint(left - pad, top - pad - metrics.ascent());
}
