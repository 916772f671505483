#include "display/fireworks.h"

#include <QPainter>

#include <cmath>
#include <cstdlib>

#include "platform/Resource.h"
#include "platform/SoundPlayer.h"

namespace {

const int RingRadius[4] = {10, 25, 40, 55};
const int RingPoints[4] = {10, 15, 20, 30};
const int CountdownStart = 5;
const int FlowerFrames = 35; // frames still to show after the first one
const int RiseStep = 10;

} // namespace

CFireWorks::CFireWorks(int width, int height)
    : m_nStartX(0), m_nStartY(0), m_nCenterX(0), m_nCenterY(0), m_nFireX(0), m_nFireY(0),
      m_nFlowerCount(0), m_nAreaWidth(width), m_nAreaHeight(height), m_PosTable1(),
      m_PosTable2(), m_PosTable3(), m_PosTable4(), m_nFireState(FIRE_IDLE)
{
    for (int k = 0; k < 4; ++k) {
        int *table = ringTable(k);
        table[0] = CountdownStart;
        table[1] = RingPoints[k];
        m_FlowerColor[k] = QColor(255, 255, 255);
    }
    for (int k = 0; k < 4; ++k)
        makePosTable(RingRadius[k], RingPoints[k], ringTable(k));
}

CFireWorks::~CFireWorks()
{
}

void CFireWorks::makePosTable(int radius, int count, int *table)
{
    // 3.14, not pi: the rings were laid out with it. Changing it moves the
    // dots, and the leftmost dot of every ring would no longer sit one
    // pixel inside its radius.
    const double step = (3.14 + 3.14) / count;
    double angle = 0.0;
    for (int i = 1; i <= count && angle < 6.28; ++i) {
        table[2 * i] = static_cast<int>(radius * std::cos(angle));
        table[2 * i + 1] = static_cast<int>(radius * std::sin(angle));
        angle += step;
    }
}

void CFireWorks::goUp()
{
    m_nFireState = FIRE_RISING;
    // An area no wider than the margin would make the remainder undefined;
    // launch from the margin then.
    const int span = m_nAreaWidth - 100;
    m_nStartX = (span > 0 ? std::rand() % span : 0) + 100;
    m_nStartY = m_nAreaHeight;
    m_nFlowerCount = FlowerFrames;
    m_nCenterY = std::rand() % 101 + 100;
    m_nFireX = m_nStartX;
    m_nFireY = m_nStartY;
    m_nCenterX = m_nStartX;
    playShotSound();
}

void CFireWorks::dispFire(QPainter *p)
{
    switch (m_nFireState) {
    case FIRE_IDLE:
        if (std::rand() % 36 == 10)
            goUp();
        break;
    case FIRE_RISING:
        p->fillRect(m_nFireX, m_nFireY, 2, 2, QColor(255, 255, 255));
        m_nFireY -= RiseStep;
        if (m_nFireY < m_nCenterY) {
            m_nFireState = FIRE_FLOWER;
            playExpandSound();
        }
        break;
    case FIRE_FLOWER: {
        bool opaque = true;
        for (int k = 0; k < 4; ++k) {
            m_FlowerColor[k] = nextFlowerColor(m_FlowerColor[k], ringTable(k));
            opaque = opaque && m_FlowerColor[k].alpha() == 255;
        }
        // One picture of the four rings puts down the same pixels as their
        // fills ring after ring; a see-through colour would blend, so it
        // keeps the fills.
        if (opaque) {
            drawBurst(p);
        } else {
            for (int k = 0; k < 4; ++k)
                drawRing(p, ringTable(k)[1], ringTable(k), m_FlowerColor[k]);
        }
        if (m_nFlowerCount != 0)
            --m_nFlowerCount;
        else
            m_nFireState = FIRE_IDLE;
        break;
    }
    default:
        break;
    }
}

QColor CFireWorks::dispFireFlower(int count, QPainter *p, QColor color, int *table)
{
    const QColor c = nextFlowerColor(color, table);
    drawRing(p, count, table, c);
    return c;
}

QColor CFireWorks::nextFlowerColor(QColor color, int *table)
{
    QColor c = color;
    if (--table[0] == 0) {
        table[0] = CountdownStart;
        if (std::rand() % 3 == 1) {
            // One statement each: within one expression the order of the
            // three draws would be unspecified, and the colours would
            // depend on the compiler.
            const int r = std::rand() % 206 + 50;
            const int g = std::rand() % 206 + 50;
            const int b = std::rand() % 206 + 50;
            c = QColor(r, g, b);
        }
    }
    return c;
}

void CFireWorks::drawRing(QPainter *p, int count, const int *table, QColor c)
{
    QRect dots[62];
    const int n = count < 62 ? count : 62;
    for (int i = 1; i <= n; ++i)
        dots[i - 1] = QRect(m_nCenterX + table[2 * i], m_nCenterY + table[2 * i + 1], 2, 2);
    const QPen pen = p->pen();
    const QBrush brush = p->brush();
    p->setPen(Qt::NoPen);
    p->setBrush(c);
    p->drawRects(dots, n);
    p->setPen(pen);
    p->setBrush(brush);
}

void CFireWorks::drawBurst(QPainter *p)
{
    bool changed = m_BurstImage.isNull();
    for (int k = 0; k < 4; ++k)
        changed = changed || m_BurstColor[k] != m_FlowerColor[k].rgba();
    if (changed) {
        if (m_BurstImage.isNull()) {
            const QRect extent = burstExtent();
            m_BurstOrigin = extent.topLeft();
            m_BurstImage = QImage(extent.size(), QImage::Format_ARGB32_Premultiplied);
        }
        m_BurstImage.fill(Qt::transparent);
        // Ring by ring, dot by dot, as the fills would land: a later dot
        // covers an earlier one.
        for (int k = 0; k < 4; ++k) {
            const int *table = ringTable(k);
            const QRgb c = m_FlowerColor[k].rgba();
            m_BurstColor[k] = c;
            for (int i = 1; i <= table[1]; ++i) {
                const int x = table[2 * i] - m_BurstOrigin.x();
                const int y = table[2 * i + 1] - m_BurstOrigin.y();
                for (int row = y; row < y + 2; ++row) {
                    QRgb *line = reinterpret_cast<QRgb *>(m_BurstImage.scanLine(row));
                    line[x] = c;
                    line[x + 1] = c;
                }
            }
        }
    }
    p->drawImage(QPoint(m_nCenterX, m_nCenterY) + m_BurstOrigin, m_BurstImage);
}

void CFireWorks::reset()
{
    m_nFireState = FIRE_IDLE;
}

void CFireWorks::playShotSound()
{
    SoundPlayer::play(Resource::findSound(QStringLiteral("vemko2/") + QStringLiteral("fire1")));
}

void CFireWorks::playExpandSound()
{
    SoundPlayer::play(Resource::findSound(QStringLiteral("vemko2/") + QStringLiteral("fire2")));
}

int *CFireWorks::ringTable(int ring)
{
    if (ring <= 0)
        return m_PosTable1;
    if (ring == 1)
        return m_PosTable2;
    if (ring == 2)
        return m_PosTable3;
    return m_PosTable4;
}

const int *CFireWorks::posTable(int ring) const
{
    return const_cast<CFireWorks *>(this)->ringTable(ring);
}

QRect CFireWorks::nextDrawRect() const
{
    switch (m_nFireState) {
    case FIRE_RISING:
        return QRect(m_nFireX, m_nFireY, 2, 2);
    case FIRE_FLOWER:
        // The burst picture, which the rings' dots fill as well.
        return burstExtent().translated(m_nCenterX, m_nCenterY);
    default:
        return QRect();
    }
}

QRect CFireWorks::burstExtent() const
{
    // Every dot is 2 x 2 from its table point; the centre itself is in.
    int left = 0, top = 0, right = 0, bottom = 0;
    for (int k = 0; k < 4; ++k) {
        const int *table = posTable(k);
        for (int i = 1; i <= table[1]; ++i) {
            left = qMin(left, table[2 * i]);
            right = qMax(right, table[2 * i] + 1);
            top = qMin(top, table[2 * i + 1]);
            bottom = qMax(bottom, table[2 * i + 1] + 1);
        }
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QColor CFireWorks::ringColor(int ring) const
{
    return m_FlowerColor[ring < 0 ? 0 : ring > 3 ? 3 : ring];
}

int CFireWorks::ringCountdown(int ring) const
{
    return posTable(ring)[0];
}

int CFireWorks::ringPoints(int ring) const
{
    return posTable(ring)[1];
}
