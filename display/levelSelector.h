#ifndef LEVELSELECTOR_H
#define LEVELSELECTOR_H

#include <QPixmap>

class QPainter;
class CButton;

// The easy / hard buttons of the title screen; exactly one is selected.
class CLevelSelector
{
public:
    CLevelSelector();
    ~CLevelSelector();

    void ClickLevel(int x, int y);
    void Draw(QPainter *p);
    void changeLevel();
    bool IsHardSelected();

    // For tests: the button objects and the four pictures.
    CButton *hardButton() const { return m_pHardBtn; }
    CButton *easyButton() const { return m_pEasyBtn; }
    QPixmap *levelImage(int index) { return &m_LevelImages[index]; }

private:
    CLevelSelector(const CLevelSelector &) = delete;
    CLevelSelector &operator=(const CLevelSelector &) = delete;

    CButton *m_pHardBtn;
    CButton *m_pEasyBtn;
    QPixmap m_LevelImages[4];
    bool m_bHard;
};

#endif
