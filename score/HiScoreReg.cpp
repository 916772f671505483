/*
 * Builds the name-entry keyboard and slots, turns presses into slot pictures and draws the result.
 * OnTap matches a tap to keys and hands them to PressKey, which edits the slot under m_nCursor.
 * After OK the slots keep their pictures until GetName turns them back into characters and blanks
 * them, so the name has to be read before anything clears it.
 */
#include "score/HiScoreReg.h"

#include <QColor>
#include <QPainter>

#include "game/gameWidget.h"
#include "score/StringBtn.h"
#include "score/StringDisplay.h"

namespace {
const int BlinkDrawings = 5;
const int LastSlot = CHiScoreReg::SlotCount - 1;
} // namespace

CHiScoreReg::CHiScoreReg(CStringDisplay *lettering)
    : m_nCursor(0), m_nBlinkCount(BlinkDrawings), m_bCursorOn(true)
{
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    int n = 0;
    for (int i = 0; i < letters.size(); ++i) {
        const QChar ch = letters.at(i);
        // Six letters to a row, 40 apart and 30 down: Z, with i = 25, lands at x 50, y 220.
        m_pKey[n++] = new CStringBtn(lettering->GetImage(ch), ch,
                                     10 + 40 * (i % 6), 100 + 30 * (i / 6),
                                     CStringBtn::BTN_CHAR);
    }
    const QChar space(QLatin1Char(' '));
    m_pKey[n++] = new CStringBtn(lettering->GetImage(int(CStringDisplay::IMG_LEFT)),
                                 space, 80, 240, CStringBtn::BTN_LEFT);
    m_pKey[n++] = new CStringBtn(lettering->GetImage(int(CStringDisplay::IMG_RIGHT)),
                                 space, 110, 240, CStringBtn::BTN_RIGHT);
    m_pKey[n++] = new CStringBtn(lettering->GetImage(int(CStringDisplay::IMG_DEL)),
                                 space, 140, 240, CStringBtn::BTN_DEL);
    // OK is two keys, O and K; either one ends the entry.
    m_pKey[n++] = new CStringBtn(lettering->GetImage(QChar(QLatin1Char('O'))),
                                 QLatin1Char('O'), 100, 265, CStringBtn::BTN_OK);
    m_pKey[n++] = new CStringBtn(lettering->GetImage(QChar(QLatin1Char('K'))),
                                 QLatin1Char('K'), 124, 265, CStringBtn::BTN_OK);
    // n is now KeyCount, 31; the null in the extra place ends the loops that walk m_pKey without a
    // count.
    m_pKey[n] = nullptr;

    m_pBlankImage = lettering->GetImage(QChar(QLatin1Char('-')));
    for (int j = 0; j < SlotCount; ++j)
        m_pNameBtn[j] = new CStringBtn(m_pBlankImage, QLatin1Char('-'),
                                       50 + 24 * j, 60, CStringBtn::BTN_CHAR);
}

CHiScoreReg::~CHiScoreReg()
{
    for (CStringBtn **key = m_pKey; *key; ++key)
        delete *key;
    for (CStringBtn *slot : m_pNameBtn)
        delete slot;
}

CStringBtn *CHiScoreReg::key(int i) const
{
    return i >= 0 && i < KeyCount ? m_pKey[i] : nullptr;
}

CStringBtn *CHiScoreReg::nameSlot(int j) const
{
    return j >= 0 && j < SlotCount ? m_pNameBtn[j] : nullptr;
}

QPixmap *CHiScoreReg::slotImage(int j) const
{
    CStringBtn *slot = nameSlot(j);
    return slot ? slot->GetImage() : nullptr;
}

bool CHiScoreReg::OnTap(int x, int y)
{
    bool ok = false;
    // The loop does not stop at a hit: every key under the point is pressed, and one OK among them
    // is enough for true.
    for (int i = 0; m_pKey[i]; ++i) {
        if (m_pKey[i]->isOn(x, y) && PressKey(i))
            ok = true;
    }
    return ok;
}

bool CHiScoreReg::PressKey(int i)
{
    CStringBtn *key = this->key(i);
    if (!key)
        return false;
    switch (key->GetType()) {
    case CStringBtn::BTN_CHAR:
        // At the last slot a further letter replaces the last one.
        m_pNameBtn[m_nCursor]->SetImage(key->GetImage());
        if (m_nCursor < LastSlot)
            ++m_nCursor;
        break;
    case CStringBtn::BTN_OK:
        // The cursor goes back for the next entry, while the pictures stay for GetName to read.
        m_nCursor = 0;
        return true;
    case CStringBtn::BTN_DEL:
        // Blanks the slot under the cursor without moving it: after typing A and B the cursor is
        // on slot 2, so LEFT has to come before DEL to remove the B.
        m_pNameBtn[m_nCursor]->SetImage(m_pBlankImage);
        break;
    case CStringBtn::BTN_LEFT:
        if (m_nCursor > 0)
            --m_nCursor;
        break;
    case CStringBtn::BTN_RIGHT:
        if (m_nCursor < LastSlot)
            ++m_nCursor;
        break;
    default:
        break;
    }
    return false;
}

int CHiScoreReg::LetterKey(QChar ch)
{
    const char16_t c = ch.unicode();
    // The constructor adds the letters to m_pKey first and in order, so the offset is the key
    // index: 'c' gives 2.
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'a' && c <= u'z')
        return c - u'a';
    return -1;
}

QString CHiScoreReg::GetName()
{
    QString name;
    for (CStringBtn *slot : m_pNameBtn) {
        // Each slot adds one character, so the name is six long with spaces for blanks: A and B
        // alone give "AB" and four spaces.
        const QChar ch = CGameWidget::m_pStringDisp->GetImageCh(slot->GetImage());
        name += ch == QLatin1Char('-') ? QChar(QLatin1Char(' ')) : ch;
    }
    clearNameFiled();
    return name;
}

void CHiScoreReg::clearNameFiled()
{
    // Blanks the pictures only; m_nCursor stays where it is.
    QPixmap *blank = CGameWidget::m_pStringDisp->GetImage(QChar(QLatin1Char('-')));
    for (CStringBtn *slot : m_pNameBtn)
        slot->SetImage(blank);
}

// The cursor blinks the cursor slot's own picture: from construction it is
// shown for four drawings, then hidden for five, shown for five, and so on.
void CHiScoreReg::DrawRegistView(QPainter *painter, int width, int height)
{
    --m_nBlinkCount;
    painter->fillRect(0, 0, width, height, QColor(0, 0, 0));

    QString title = QStringLiteral("INPUT YOUR NAME");
    CGameWidget::m_pStringDisp->Draw(painter, &title, 0, 20);

    for (int j = 0; j < SlotCount; ++j) {
        if (j == m_nCursor) {
            if (m_nBlinkCount == 0)
                m_bCursorOn = !m_bCursorOn;
            if (!m_bCursorOn)
                continue;
        }
        m_pNameBtn[j]->draw(painter);
    }

    for (CStringBtn **key = m_pKey; *key; ++key)
        (*key)->draw(painter);

    // Reset after the slot loop, which needs to see the zero to flip the cursor.
    if (m_nBlinkCount == 0)
        m_nBlinkCount = BlinkDrawings;
}
