/*
 * Keeps a counter of remaining strength that runs down to zero, at which point the torn picture
 * shows, and draws a striped gauge of what is left. init refills the counter, takes the net out of
 * the water and places it. Position changes go through setPos, which keeps the hit rectangle
 * together with the sprite.
 */
#include "objects/net.h"

#include <climits>

#include <QColor>
#include <QPainter>
#include <QPixmap>

Cnet::Cnet(QPixmap *images, int strength)
    : m_pHitArea(nullptr),
      m_pImgDry(images ? &images[0] : nullptr),
      m_pImgWet(images ? &images[1] : nullptr),
      m_pImgTorn(images ? &images[2] : nullptr),
      m_nDamage(0), m_nMaxDamage(0), m_bInWater(false)
{
    m_bVisible = true;
    // Must exist before init, whose setPos moves it.
    m_pHitArea = new CHitArea(0, 0, HitWidth, HitHeight);
    init(0, 0, strength);
}

Cnet::~Cnet()
{
    delete m_pHitArea;
}

// Torn wins over wet, whatever the water flag says.
void Cnet::draw(QPainter *p)
{
    QPixmap *img;
    if (m_nDamage <= 0)
        img = m_pImgTorn;
    else if (m_bInWater)
        img = m_pImgWet;
    else
        img = m_pImgDry;
    if (img)
        p->drawPixmap(m_nPosX, m_nPosY, *img);
}

bool Cnet::minusdamage()
{
    return minusdamage(1);
}

// Returns true once nothing is left, and again on each later positive amount. The water flag stays
// as it was, unlike in setdamage.
bool Cnet::minusdamage(int amount)
{
    // Worked out wide so that no amount can overflow the counter.
    const long long left = static_cast<long long>(m_nDamage) - amount;
    if (left <= 0) {
        m_nDamage = 0;
        return true;
    }
    m_nDamage = left > INT_MAX ? INT_MAX : static_cast<int>(left);
    return false;
}

void Cnet::setinwater(bool inWater)
{
    m_bInWater = inWater;
}

bool Cnet::isInWater() const
{
    return m_bInWater;
}

// Stores the value as given, even above the maximum; zero or less also takes the net out of the
// water.
void Cnet::setdamage(int damage)
{
    m_nDamage = damage;
    if (damage <= 0)
        m_bInWater = false;
}

int Cnet::getdamage() const
{
    return m_nDamage;
}

int Cnet::getMaxDamage() const
{
    return m_nMaxDamage;
}

void Cnet::init(int x, int y, int strength)
{
    m_nMaxDamage = strength;
    m_nDamage = strength;
    m_bInWater = false;
    setPos(x, y);
}

void Cnet::setPos(int x, int y)
{
    CSprite::setPos(x, y);
    m_pHitArea->SetBasePos(x, y);
}

// Hands out a copy, so callers cannot move the net's own rectangle.
CHitArea Cnet::GetHitArea() const
{
    return *m_pHitArea;
}

// The bar is the remaining share of width: 30 of 40 on a width of 100 gives 75. A negative result
// draws as 0.
void Cnet::drawDamageBar(QPainter *p, int x, int y, int width, int stripeHeight)
{
    // With no scale there is nothing to measure against: the well alone.
    const int bar = m_nMaxDamage == 0
        ? 0
        : static_cast<int>(static_cast<double>(width) * m_nDamage / m_nMaxDamage);
    const int shown = bar > 0 ? bar : 0;
    // Sizes the game never uses keep the plain fills.
    if (width <= 0 || width > 1024 || stripeHeight <= 0 || stripeHeight > 64 || shown > 1024) {
        p->fillRect(x, y, width, 8 * stripeHeight, QColor(0, 0, 0));
        for (int k = 0; k < 8 && shown > 0; ++k)
            p->fillRect(x, y + k * stripeHeight, shown, stripeHeight, stripeColor(k));
        return;
    }
    // The picture is rebuilt only when a size or the bar's length changes; x and y only place it.
    if (width != m_nGaugeWidth || stripeHeight != m_nGaugeStripe || shown != m_nGaugeBar) {
        m_nGaugeWidth = width;
        m_nGaugeStripe = stripeHeight;
        m_nGaugeBar = shown;
        // A bar longer than the well runs on past it, as the fills would.
        m_GaugeImage = QImage(qMax(width, shown), 8 * stripeHeight, QImage::Format_RGB32);
        for (int row = 0; row < m_GaugeImage.height(); ++row) {
            QRgb *line = reinterpret_cast<QRgb *>(m_GaugeImage.scanLine(row));
            const QRgb stripe = stripeColor(row / stripeHeight).rgb();
            for (int i = 0; i < m_GaugeImage.width(); ++i)
                line[i] = i < shown ? stripe : qRgb(0, 0, 0);
        }
    }
    p->drawImage(x, y, m_GaugeImage);
}

// For k from 0 to 7 the colour runs from 247, 189, 251 to 226, 49, 237; green would fall below
// zero from k = 10.
QColor Cnet::stripeColor(int k)
{
    return QColor(247 - 3 * k, 189 - 20 * k, 251 - 2 * k);
}
