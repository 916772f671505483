/*
 * Gives tests a game widget that moves only when told to, with repeatable fish and frames composed
 * on demand.
 */
#include "tests/support/TestGameWidget.h"

#include <QPainter>
#include <QTimer>

#include <cstdlib>

#include "objects/fish.h"

CTestGameWidget::CTestGameWidget()
{
    m_pTimer->stop();
    // The frame at its own size, so that widget points are game points.
    resize(FrameWidth, FrameHeight);
}

QTimer *CTestGameWidget::frameTimer(const CGameWidget &w)
{
    return w.m_pTimer;
}

void CTestGameWidget::reseed(unsigned int seed)
{
    for (CFish *&f : m_pFish) {
        delete f;
        f = nullptr;
    }
    // Must come before createFish, which draws from this generator; the same seed then gives the
    // same fish.
    std::srand(seed);
    createFish();
}

QImage CTestGameWidget::advanceFrame(QRgb fill)
{
    QImage img(FrameWidth, FrameHeight,
               QImage::Format_ARGB32_Premultiplied);
    img.fill(fill);
    QPainter p(&img);
    composeFrame(&p);
    return img;
}

void CTestGameWidget::putGoldfish(int i, double x, double y)
{
    CFish *f = m_pFish[i];
    setUpWHFish(f);
    f->setWay(0);
    f->setRealPos(x, y);
    // m_nRestFish is not touched here, so showing a caught fish again leaves more visible than
    // counted.
    f->setVisible(true);
}
