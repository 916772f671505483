/*
 * Moves a fish about the pond and tests it against a net. A step advances the exact position along
 * x, then y, bouncing and turning at random on the way, and then copies it, truncated, to the
 * sprite position that draw uses. The heading links the parts: it gives the angle of travel, the
 * picture and the list of hit rectangles that checkUpperNet compares with the net.
 */
#include "objects/fish.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <QPainter>
#include <QPixmap>

namespace {

// Picture per heading: 0 up, 1 down, 2 left, 3 right, 4 up-right, 5 up-left,
// 6 down-right, 7 down-left. Sectors of three headings centred on the axes
// and diagonals.
const int kImageOfWay[CFish::WayCount] = {
    3, 3, 6, 6, 6, 1, 1, 1, 7, 7, 7, 2,
    2, 2, 5, 5, 5, 0, 0, 0, 4, 4, 4, 3,
};

// Must keep the same sectors as kImageOfWay, or the rectangles tested would not fit the picture
// shown. y grows downwards, so heading 6, about 90 degrees, is down.
const CFish::AREA_TYPE kAreaOfWay[CFish::WayCount] = {
    CFish::AREA_RIGHT, CFish::AREA_RIGHT,
    CFish::AREA_RIGHT_DOWN, CFish::AREA_RIGHT_DOWN, CFish::AREA_RIGHT_DOWN,
    CFish::AREA_DOWN, CFish::AREA_DOWN, CFish::AREA_DOWN,
    CFish::AREA_LEFT_DOWN, CFish::AREA_LEFT_DOWN, CFish::AREA_LEFT_DOWN,
    CFish::AREA_LEFT, CFish::AREA_LEFT, CFish::AREA_LEFT,
    CFish::AREA_LEFT_UP, CFish::AREA_LEFT_UP, CFish::AREA_LEFT_UP,
    CFish::AREA_UP, CFish::AREA_UP, CFish::AREA_UP,
    CFish::AREA_RIGHT_UP, CFish::AREA_RIGHT_UP, CFish::AREA_RIGHT_UP,
    CFish::AREA_RIGHT,
};

// The turn test on y forms 101 * r with 32-bit wrap-around; doing the
// multiplication unsigned keeps that wrap without signed overflow.
bool yTurns(int r)
{
    // While the product fits, this is the same as r % 15 == 0, since 101 and 15 share no factor.
    // Once it wraps the remainder shifts, because 2^32 leaves 1 when divided by 15.
    const int32_t product = static_cast<int32_t>(101u * static_cast<uint32_t>(r));
    return product % 15 == 0;
}

bool validArea(int type)
{
    return type >= 0 && type < CFish::AreaTypeCount;
}

}

CFish::CFish(int pondWidth, int pondHeight, int boxWidth, int boxHeight, QPixmap *images)
    : m_dRad(0.0), m_dSpeed(0.0), m_nWay(0), m_dRealX(0.0), m_dRealY(0.0)
{
    // setHitArea and the destructor delete whatever these pointers hold, so they must start out
    // null.
    for (int i = 0; i < AreaTypeCount; ++i) {
        m_pHitAreaList[i] = nullptr;
        m_nHitAreaCount[i] = 0;
    }
    CFishInit(pondWidth, pondHeight, boxWidth, boxHeight, images);
    // 3.14 rather than pi: heading 12 keeps a slight downward drift.
    for (int k = 0; k < WayCount; ++k)
        m_dWayRad[k] = (k * 3.14) / 12;
    // Has to follow the filling of m_dWayRad, from which setWay takes the angle.
    randset();
    setVisible(true);
}

CFish::~CFish()
{
    for (int i = 0; i < AreaTypeCount; ++i)
        delete[] m_pHitAreaList[i];
}

// The pictures are borrowed: the fish keeps the pointer and never deletes it.
void CFish::CFishInit(int pondWidth, int pondHeight, int boxWidth, int boxHeight, QPixmap *images)
{
    m_nPondWidth = pondWidth;
    m_nPondHeight = pondHeight;
    m_nImageWidth = boxWidth;
    m_nImageHeight = boxHeight;
    m_pImageList = images;
}

int CFish::makerad()
{
    return rand() % WayCount;
}

void CFish::setImageList(QPixmap *images)
{
    m_pImageList = images;
}

// Keeps heading and angle in step. way indexes the table unchecked, so it must be 0 to 23.
void CFish::setWay(int way)
{
    m_nWay = way;
    m_dRad = m_dWayRad[way];
}

void CFish::randset()
{
    // x is drawn before y; the ranges are wider than the pond on purpose.
    const int x = rand() % 500;
    const int y = rand() % 400;
    setPos(x, y);
    m_dRealX = x;
    m_dRealY = y;
    setWay(makerad());
    setVisible(true);
    m_dSpeed = 6;
}

int CFish::imageIndexOf(int way)
{
    return kImageOfWay[way];
}

CFish::AREA_TYPE CFish::areaTypeOf(int way)
{
    return kAreaOfWay[way];
}

void CFish::draw(QPainter *p)
{
    if (!m_bVisible || !m_pImageList)
        return;
    p->drawPixmap(m_nPosX, m_nPosY, m_pImageList[imageIndexOf(m_nWay)]);
}

// Tests the picture's left edge, both ends included: a pond 240 wide and a box 40 wide allow 0 to
// 200.
bool CFish::cheak_x(int x) const
{
    return 0 <= x && x <= m_nPondWidth - m_nImageWidth;
}

bool CFish::cheak_y(int y) const
{
    return 0 <= y && y <= m_nPondHeight - m_nImageHeight;
}

void CFish::stepX(int speedRange)
{
    m_dRealX += m_dSpeed * std::cos(m_dRad);
    if (!cheak_x(static_cast<int>(m_dRealX))) {
        if (m_dRealX < 0.0)
            m_dRealX = 0.0;
        else
            m_dRealX = static_cast<double>(m_nPondWidth - m_nImageWidth);
        setWay(makerad());
        m_dSpeed = rand() % speedRange + 1;
    }
    const int r = rand();
    // One draw in eight turns the fish, bounce or not; the speed stays.
    if (r % 8 == 0)
        setWay(makerad());
}

// Uses the heading stepX left behind, so a turn made there already bends this half of the step.
void CFish::stepY(int speedRange)
{
    m_dRealY += m_dSpeed * std::sin(m_dRad);
    if (!cheak_y(static_cast<int>(m_dRealY))) {
        if (m_dRealY < 0.0)
            m_dRealY = 0.0;
        else
            m_dRealY = static_cast<double>(m_nPondHeight - m_nImageHeight);
        setWay(makerad());
        m_dSpeed = rand() % speedRange + 1;
    }
    if (yTurns(rand()))
        setWay(makerad());
}

void CFish::set_real_x()
{
    stepX(7);
}

void CFish::set_real_x_slow()
{
    stepX(4);
}

void CFish::set_real_y()
{
    stepY(7);
}

void CFish::set_real_y_slow()
{
    stepY(4);
}

void CFish::syncPos()
{
    setPos(static_cast<int>(m_dRealX), static_cast<int>(m_dRealY));
}

void CFish::movefast()
{
    set_real_x();
    set_real_y();
    syncPos();
}

void CFish::moveslow()
{
    set_real_x_slow();
    set_real_y_slow();
    syncPos();
}

// The ranges match the bounces: 1 to 7 as in movefast, 1 to 4 as in moveslow.
void CFish::initSpeed(LEVEL level)
{
    switch (level) {
    case LEVEL_HARD:
        m_dSpeed = rand() % 7 + 1;
        break;
    case LEVEL_EASY:
        m_dSpeed = rand() % 4 + 1;
        break;
    }
}

// Replaces the list for one type with copies, so the caller keeps its own areas. A count of zero
// or less, or null areas, just clears the list. The new count is set last, so it never exceeds
// what is stored.
void CFish::setHitArea(AREA_TYPE type, CHitArea **areas, int count)
{
    if (!validArea(type))
        return;
    delete[] m_pHitAreaList[type];
    m_pHitAreaList[type] = nullptr;
    m_nHitAreaCount[type] = 0;
    if (count <= 0 || !areas)
        return;
    m_pHitAreaList[type] = new CHitArea[count];
    for (int i = 0; i < count; ++i)
        m_pHitAreaList[type][i] = *areas[i];
    m_nHitAreaCount[type] = count;
}

// Moves the current heading's rectangles to the fish and compares each with the net. One partial
// hit settles the result at once; otherwise all must be inside. Two inside and one outside give 2
// against a count of 3: HIT_OUTSIDE.
int CFish::checkUpperNet(CHitArea *net)
{
    const AREA_TYPE type = areaTypeOf(m_nWay);
    CHitArea *list = m_pHitAreaList[type];
    const int count = m_nHitAreaCount[type];
    const int baseX = static_cast<int>(m_dRealX);
    const int baseY = static_cast<int>(m_dRealY);

    int inside = 0;
    for (int i = 0; i < count; ++i) {
        list[i].SetBasePos(baseX, baseY);
        const int hit = list[i].Compare(net);
        if (hit == CHitArea::HIT_PARTIAL)
            return CHitArea::HIT_PARTIAL;
        if (hit == CHitArea::HIT_INSIDE)
            ++inside;
    }
    // An empty list counts as inside: none of its rectangles is clear.
    return inside == count ? CHitArea::HIT_INSIDE : CHitArea::HIT_OUTSIDE;
}

// Does not clamp; a place outside the pond is corrected by the next step.
void CFish::setRealPos(double x, double y)
{
    m_dRealX = x;
    m_dRealY = y;
    syncPos();
}

int CFish::getHitAreaCount(AREA_TYPE type) const
{
    return validArea(type) ? m_nHitAreaCount[type] : 0;
}

// Points into the fish's own list, so the next setHitArea for that type leaves it dangling.
const CHitArea *CFish::getHitArea(AREA_TYPE type, int index) const
{
    if (!validArea(type) || index < 0 || index >= m_nHitAreaCount[type])
        return nullptr;
    return &m_pHitAreaList[type][index];
}
