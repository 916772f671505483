/*
 * Loads the game's pixmaps once, hands some of them out as pointers to its own arrays, and paints
 * the fixed screens and status elements with the QPainter each call is given. Pictures, digits and
 * lettering go straight to the painter or, for the fish marks and the best-times list, through
 * picture layers that are rebuilt when their content differs from what was last laid out. The
 * layout code gathers pointers to member pixmaps with their positions into a run, builds the
 * layers from it, and drawing then puts the layers down. Lines of ordinary text go through
 * CTextLine members, which take their colour from the painter's pen, so the pen is set before each
 * of them.
 */
#include "display/Display.h"

#include <QPainter>

#include "platform/Resource.h"
#include "score/ScoreMng.h"

namespace {

const QColor PondColour(160, 192, 255);

} // namespace

CDisplay::CDisplay()
{
    loadImages();
}

CDisplay::~CDisplay() = default;

void CDisplay::loadImages()
{
    static const char *const goldFish[8] = {
        "goldfish1_small", "goldfish2_small", "goldfish3_small", "goldfish4_small",
        "goldfish5_small", "goldfish6_small", "goldfish7_small", "goldfish8_small"};
    static const char *const blackFish[8] = {
        "fish2_1_small", "fish2_2_small", "fish2_3_small", "fish2_4_small",
        "fish2_5_small", "fish2_6_small", "fish2_7_small", "fish2_8_small"};
    static const char *const digits[10] = {
        "num0", "num1", "num2", "num3", "num4", "num5", "num6", "num7", "num8", "num9"};

    for (int i = 0; i < 8; ++i)
        Resource::loadPixmap(m_GoldFishImages[i], QLatin1String(goldFish[i]));
    for (int i = 0; i < 8; ++i)
        Resource::loadPixmap(m_BlackFishImages[i], QLatin1String(blackFish[i]));
    Resource::loadPixmap(m_TitleImage, QStringLiteral("title_small"));
    Resource::loadPixmap(m_FishListImages[0], QStringLiteral("kinlist1_small"));
    Resource::loadPixmap(m_FishListImages[1], QStringLiteral("kinlist2_small"));
    Resource::loadPixmap(m_NetImages[0], QStringLiteral("pointer1_small"));
    Resource::loadPixmap(m_NetImages[1], QStringLiteral("pointer2_small"));
    Resource::loadPixmap(m_NetImages[2], QStringLiteral("pointer3_small"));
    Resource::loadPixmap(m_SubTitleImage, QStringLiteral("logo2_small"));
    Resource::loadPixmap(m_TitleNumImage, QStringLiteral("titlenum_small"));
    for (int i = 0; i < 10; ++i)
        Resource::loadPixmap(m_NumImages[i], QLatin1String(digits[i]));
    Resource::loadPixmap(m_TimeUnitImages[0], QStringLiteral("hour"));
    Resource::loadPixmap(m_TimeUnitImages[1], QStringLiteral("min"));
    Resource::loadPixmap(m_TimeUnitImages[2], QStringLiteral("sec"));
    Resource::loadPixmap(m_StartBtnImage, QStringLiteral("startlogo_small"));
    Resource::loadPixmap(m_BootLogoImage, QStringLiteral("bootlogo"));
    Resource::loadPixmap(m_PresentsImage, QStringLiteral("presents"));

    // The title's brush strokes leave much of its pictures clear.
    m_SubTitleUsed = CPictureLayers::visibleRect(m_SubTitleImage);
    // The visible rectangles are measured on the loaded pixmaps, so these lines must stay after
    // the loads; setTitle uses them both as source area and as offset.
    m_TitleUsed = CPictureLayers::visibleRect(m_TitleImage);
    m_TitleNumUsed = CPictureLayers::visibleRect(m_TitleNumImage);
}

// The pointer leads to the first of three consecutive pixmaps owned by this object, so it must not
// be deleted or kept beyond the display's life.
QPixmap *CDisplay::GetNetImages()
{
    return &m_NetImages[0];
}

// Points at the first of eight pictures. A kind other than 1 gets the goldfish here, whereas the
// width and height calls answer 0 for a kind that is neither 0 nor 1.
QPixmap *CDisplay::GetFishImages(int kind)
{
    return kind == 1 ? &m_BlackFishImages[0] : &m_GoldFishImages[0];
}

// The width is read from the picture at index 2 and the height from the one at index 0, so one
// size per kind stands for all eight pictures.
int CDisplay::GetFishWidth(int kind)
{
    switch (kind) {
    case 0: return m_GoldFishImages[2].width();
    case 1: return m_BlackFishImages[2].width();
    default: return 0;
    }
}

int CDisplay::GetFishHeight(int kind)
{
    switch (kind) {
    case 0: return m_GoldFishImages[0].height();
    case 1: return m_BlackFishImages[0].height();
    default: return 0;
    }
}

QPixmap *CDisplay::GetStartBtnImages()
{
    return &m_StartBtnImage;
}

void CDisplay::setBackGround(QPainter *p, int w, int h)
{
    p->fillRect(0, 0, w, h, PondColour);
}

void CDisplay::DrawBootLogo(QPainter *p, int w, int h)
{
    p->fillRect(0, 0, w, h, QColor(255, 255, 255));
    p->drawPixmap(25, 100, m_BootLogoImage);
    // "PRESENTS" as the game's font sets it with its baseline's left end at
    // (100, 140): a picture, so that the first screen costs no text
    // machinery (fonts, shaping) that a round may never need.
    p->drawPixmap(98, 128, m_PresentsImage);
}

void CDisplay::DrawPaused(QPainter *p, int w, int h)
{
    QString word = QStringLiteral("PAUSED");
    // The glyph for A gives the cell size for the whole word, with 16 as the fallback. With
    // 16-pixel cells the six letters take 96 pixels, so in a frame 240 wide the word starts at x =
    // 72.
    const QPixmap *cell = m_StringDisp.GetImage(QChar(u'A'));
    const int cellW = cell ? cell->width() : 16;
    const int cellH = cell ? cell->height() : 16;
    p->fillRect(0, 0, w, h, QColor(0, 0, 0));
    m_StringDisp.Draw(p, &word, (w - cellW * int(word.size())) / 2, (h - cellH) / 2);
}

void CDisplay::setTitle(QPainter *p)
{
    // Only the visible part is drawn, and adding its top left to the position keeps it where the
    // full picture would have put it.
    p->drawPixmap(QPoint(35, 50) + m_SubTitleUsed.topLeft(), m_SubTitleImage, m_SubTitleUsed);
    p->drawPixmap(QPoint(40, 60) + m_TitleUsed.topLeft(), m_TitleImage, m_TitleUsed);
    p->drawPixmap(QPoint(150, 135) + m_TitleNumUsed.topLeft(), m_TitleNumImage, m_TitleNumUsed);
    // Below the 320-pixel field: the handheld never showed this line.
    p->setPen(QColor(0, 0, 0));
    m_TitleNoticeText.draw(p, 110, 400, QStringLiteral("Vemko2 - scoop them all"));
}

// Marks stand 12 pixels apart from x = 35, the caught ones first. With total 15 and caught 4,
// marks 0 to 3 (x = 35 to 71) use picture 0 and the other eleven, from x = 83, use picture 1.
void CDisplay::drawFishList(QPainter *p, int total, int caught)
{
    // Far more marks than a pond holds are drawn one by one.
    if (total > 64) {
        for (int i = 0; i < total; ++i)
            p->drawPixmap(35 + 12 * i, 25, m_FishListImages[i < caught ? 0 : 1]);
        // The remembered counts are left alone on this path, so they still describe the layers
        // built earlier.
        return;
    }
    // The counts start at -1, which no real count equals, so the first call builds the layers.
    if (total != m_nFishListTotal || caught != m_nFishListCaught) {
        m_nFishListTotal = total;
        m_nFishListCaught = caught;
        QVector<CPictureLayers::Placed> run;
        for (int i = 0; i < total; ++i)
            run.append({&m_FishListImages[i < caught ? 0 : 1], QPoint(35 + 12 * i, 25)});
        m_FishListLayers.build(run);
    }
    m_FishListLayers.draw(p);
}

void CDisplay::drawClearTime(QPainter *p, int hours, int minutes, int seconds)
{
    const QString text = QStringLiteral("Clear Time is ") + QString::number(hours)
        + QStringLiteral(" h : ") + QString::number(minutes)
        + QStringLiteral(" m : ") + QString::number(seconds) + QStringLiteral(" s : ");
    p->setPen(QColor(255, 255, 255));
    m_ClearTimeText.draw(p, 50, 240, text);
    m_CongratsText.draw(p, 90, 270, QStringLiteral("CONGRATURATION !!"));
}

void CDisplay::drawNumber(QPainter *p, int value, int x, int y)
{
    // A time from a damaged score file may be negative: draw its magnitude,
    // working in unsigned so that even INT_MIN has one.
    unsigned int rest = value < 0 ? 0u - static_cast<unsigned int>(value)
                                  : static_cast<unsigned int>(value);
    // Digits come out units first, so x is the place of the last digit and the number grows to the
    // left: 205 at x = 100 puts 5 at 100, 0 at 85 and 2 at 70. Testing after the body lets a value
    // of 0 still draw one digit.
    do {
        p->drawPixmap(x, y, m_NumImages[rest % 10]);
        rest /= 10;
        x -= 15;
    } while (rest != 0);
}

void CDisplay::DrawHiScoreList(QPainter *p, CScoreMng *score, QString &title)
{
    ListContent now;
    now.title = title;
    for (int r = 1; r <= 10; ++r)
        now.present[r - 1] = score->GetHiScore(r, &now.names[r - 1], &now.scores[r - 1]);
    // The flag forces the first layout, since an empty table with an empty title would equal the
    // default content.
    if (!m_bListValid || !(now == m_ListContent)) {
        m_ListContent = now;
        m_bListValid = true;
        renderList(now);
    }
    m_ListLayers.draw(p);

    // Asked on every call and drawn outside the cached layers, so the notice can come or go while
    // the table stays the same.
    const QString notice = saveNotice(score);
    if (!notice.isEmpty()) {
        // Under the tenth row, where the list leaves the pond free.
        p->setPen(QColor(176, 0, 0));
        m_SaveNoticeText.draw(p, 10, 308, notice);
    }
}

QString CDisplay::saveNotice(CScoreMng *score)
{
    switch (score->GetSaveFailure()) {
    case CScoreMng::SAVE_KEPT:
        return QString();
    case CScoreMng::SAVE_NO_FOLDER:
        return QStringLiteral("NOT SAVED: NO FOLDER");
    case CScoreMng::SAVE_NOT_OWN_FOLDER:
        return QStringLiteral("NOT SAVED: NOT YOUR FOLDER");
    case CScoreMng::SAVE_READ_ONLY:
        return QStringLiteral("NOT SAVED: READ-ONLY");
    case CScoreMng::SAVE_DISK_FULL:
        return QStringLiteral("NOT SAVED: DISK FULL");
    case CScoreMng::SAVE_WRITE_ERROR:
        break;
    }
    // Reached by SAVE_WRITE_ERROR and by a value with no case above; only SAVE_KEPT gives the
    // empty string that hides the notice.
    return QStringLiteral("NOT SAVED: WRITE ERROR");
}

bool CDisplay::ListContent::operator==(const ListContent &o) const
{
    if (title != o.title)
        return false;
    for (int i = 0; i < 10; ++i)
        if (present[i] != o.present[i] || names[i] != o.names[i] || scores[i] != o.scores[i])
            return false;
    return true;
}

// Some 130 small pictures, in the order the list is drawn in.
void CDisplay::renderList(const ListContent &content)
{
    QVector<CPictureLayers::Placed> run;
    placeText(run, content.title, 1, 10);
    for (int r = 1; r <= 10; ++r) {
        if (!content.present[r - 1])
            continue; // an empty rank shows as an empty row
        const int y = 25 * r;
        const int t = content.scores[r - 1];
        // Scores are seconds: 3725 splits into 1, 2 and 5. Hours are not wrapped, so a long time
        // just gets more digits to the left. A negative score gives parts that are negative or
        // zero, and placeNumber shows their magnitudes.
        const int parts[3] = {t / 3600, (t / 60) % 60, t % 60};
        placeText(run, content.names[r - 1], 10, y + 20);
        for (int k = 0; k < 3; ++k) {
            placeNumber(run, parts[k], 105 + 50 * k, y + 15);
            run.append({&m_TimeUnitImages[k], QPoint(125 + 50 * k, y + 25)});
        }
    }
    m_ListLayers.build(run);
}

// Where CStringDisplay::Draw would put each glyph.
void CDisplay::placeText(QVector<CPictureLayers::Placed> &run, const QString &text, int x, int y)
{
    const QPixmap *first = m_StringDisp.GetImage(QLatin1Char('A'));
    const int cell = first ? first->width() : 0;
    // The position follows the character index, so a character without a glyph leaves a gap one
    // cell wide and the rest of the text keeps its place.
    for (int i = 0; i < text.size(); ++i) {
        if (const QPixmap *glyph = m_StringDisp.GetImage(text.at(i)))
            run.append({glyph, QPoint(x + i * cell, y)});
    }
}

// Where drawNumber would put each digit.
void CDisplay::placeNumber(QVector<CPictureLayers::Placed> &run, int value, int x, int y)
{
    unsigned int rest = value < 0 ? 0u - static_cast<unsigned int>(value)
                                  : static_cast<unsigned int>(value);
    // Must step as drawNumber does: 45 minutes at x = 155 places the 5 at 155 and the 4 at 140.
    do {
        run.append({&m_NumImages[rest % 10], QPoint(x, y)});
        rest /= 10;
        x -= 15;
    } while (rest != 0);
}

