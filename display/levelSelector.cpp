/*
 * Keeps the easy or hard choice in one flag and mirrors it in the pictures of two buttons, with
 * changeLevel switching both together.
 */
#include "display/levelSelector.h"

#include "platform/Resource.h"
#include "score/button.h"

namespace {
// Slots of m_LevelImages, in the same order as the constructor's names: slot 1 holds
// hardoff_small.
enum { IMG_HARD = 0, IMG_HARD_OFF = 1, IMG_EASY = 2, IMG_EASY_OFF = 3 };
}

CLevelSelector::CLevelSelector()
{
    static const char *const names[4] = {"hard_small", "hardoff_small", "easy_small",
                                         "easyoff_small"};
    for (int i = 0; i < 4; ++i)
        Resource::loadPixmap(m_LevelImages[i], QLatin1String(names[i]));
    // Must match the two starting pictures below, because changeLevel only flips from this state.
    m_bHard = false;
    m_pHardBtn = new CButton(&m_LevelImages[IMG_HARD_OFF], 130, 210);
    m_pEasyBtn = new CButton(&m_LevelImages[IMG_EASY], 70, 210);
}

CLevelSelector::~CLevelSelector()
{
    delete m_pHardBtn;
    delete m_pEasyBtn;
}

void CLevelSelector::ClickLevel(int x, int y)
{
    // A tap on a level's button leaves that level selected; it never toggles.
    if (m_pHardBtn->isOn(x, y)) {
        if (!m_bHard)
            changeLevel();
    } else if (m_pEasyBtn->isOn(x, y)) {
        if (m_bHard)
            changeLevel();
    }
}

void CLevelSelector::Draw(QPainter *p)
{
    m_pHardBtn->draw(p);
    m_pEasyBtn->draw(p);
}

void CLevelSelector::changeLevel()
{
    // Flipped first, since both picture choices read the new value: false becomes true, giving
    // IMG_HARD and IMG_EASY_OFF.
    m_bHard = !m_bHard;
    m_pHardBtn->SetImage(&m_LevelImages[m_bHard ? IMG_HARD : IMG_HARD_OFF]);
    m_pEasyBtn->SetImage(&m_LevelImages[m_bHard ? IMG_EASY_OFF : IMG_EASY]);
}

bool CLevelSelector::IsHardSelected()
{
    return m_bHard;
}
