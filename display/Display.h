#ifndef DISPLAY_H
#define DISPLAY_H

#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QVector>

#include "display/TextLine.h"
#include "score/PictureLayers.h"
#include "score/StringDisplay.h"

class QPainter;
class CScoreMng;

// The catalogue of the game's pictures, decoded once and lent by pointer,
// and the drawing of the fixed screens and status elements.
class CDisplay
{
public:
    CDisplay();
    ~CDisplay();

    QPixmap *GetNetImages();
    QPixmap *GetFishImages(int kind);
    int GetFishWidth(int kind);
    int GetFishHeight(int kind);
    QPixmap *GetStartBtnImages();

    void setBackGround(QPainter *p, int w, int h);
    void DrawBootLogo(QPainter *p, int w, int h);
    // The cover of a paused round: the word PAUSED in the game's lettering,
    // in the middle of a black frame, so that nothing of the pond shows.
    void DrawPaused(QPainter *p, int w, int h);

    void setTitle(QPainter *p);
    void drawFishList(QPainter *p, int total, int caught);
    void drawClearTime(QPainter *p, int hours, int minutes, int seconds);
    void drawNumber(QPainter *p, int value, int x, int y);

    void DrawHiScoreList(QPainter *p, CScoreMng *score, QString &title);
    // The line a best-times list shows under its table when the last name
    // stored into it was not kept, and why; empty when it was kept.
    static QString saveNotice(CScoreMng *score);

private:
    void loadImages();

    // Constructed before the pictures and released after them.
    CStringDisplay m_StringDisp;

    QPixmap m_GoldFishImages[8];
    QPixmap m_BlackFishImages[8];
    QPixmap m_TitleImage;
    QPixmap m_TitleNumImage;
    QPixmap m_NetImages[3];
    QPixmap m_SubTitleImage;
    QPixmap m_FishListImages[2];
    QPixmap m_NumImages[10];
    QPixmap m_TimeUnitImages[3];
    QPixmap m_StartBtnImage;
    QPixmap m_BootLogoImage;
    QPixmap m_PresentsImage;

    // The part of each title picture that is not clear, drawn alone.
    QRect m_SubTitleUsed;
    QRect m_TitleUsed;
    QRect m_TitleNumUsed;

    void placeText(QVector<CPictureLayers::Placed> &run, const QString &text, int x, int y);
    void placeNumber(QVector<CPictureLayers::Placed> &run, int value, int x, int y);

    // What a best-times list last showed, and its layers: the table is
    // read every frame, but laid out again only when something in it
    // changed.
    struct ListContent
    {
        QString title;
        QString names[10];
        int scores[10] = {};
        bool present[10] = {};
        bool operator==(const ListContent &o) const;
    };
    void renderList(const ListContent &content);
    ListContent m_ListContent;
    bool m_bListValid = false;
    CPictureLayers m_ListLayers;

    // The row of fish marks, for the counts it last showed.
    CPictureLayers m_FishListLayers;
    int m_nFishListTotal = -1;
    int m_nFishListCaught = -1;

    // Each line rasterised once and put down as a picture after that.
    CTextLine m_ClearTimeText;
    CTextLine m_CongratsText;
    CTextLine m_TitleNoticeText;
    CTextLine m_SaveNoticeText;
};

#endif
