#ifndef HISCOREREG_H
#define HISCOREREG_H

#include <QString>

class CStringBtn;
class CStringDisplay;
class QPainter;
class QPixmap;

// The name-entry screen: six name slots with a blinking cursor over an
// on-screen keyboard. The typed name lives only as the slots' pictures and
// is read back through the shared lettering, which must be the instance the
// keys were built from.
class CHiScoreReg
{
public:
    static constexpr int KeyCount = 31;
    static constexpr int SlotCount = 6;

    // Keys by their place in the key list: the 26 letters A to Z come
    // first, then these; the K of OK (30) does what the O does.
    enum { KEY_LEFT = 26, KEY_RIGHT = 27, KEY_DEL = 28, KEY_OK = 29 };

    explicit CHiScoreReg(CStringDisplay *lettering);
    ~CHiScoreReg();

    CHiScoreReg(const CHiScoreReg &) = delete;
    CHiScoreReg &operator=(const CHiScoreReg &) = delete;

    bool OnTap(int x, int y);
    // Acts as key i of the list does when it is tapped; true for OK. A tap
    // and a real keyboard both come here, so that a name typed either way
    // is the same.
    bool PressKey(int i);
    // The letter key of a typed character, lower case as upper case; -1
    // for anything else.
    static int LetterKey(QChar ch);
    QString GetName();
    void clearNameFiled();
    void DrawRegistView(QPainter *painter, int width, int height);

    // Read access for tests and tools.
    int cursor() const { return m_nCursor; }
    int blinkCount() const { return m_nBlinkCount; }
    bool cursorOn() const { return m_bCursorOn; }
    CStringBtn *key(int i) const;
    CStringBtn *nameSlot(int j) const;
    QPixmap *slotImage(int j) const;
    QPixmap *blankImage() const { return m_pBlankImage; }

private:
    CStringBtn *m_pKey[KeyCount + 1];
    CStringBtn *m_pNameBtn[SlotCount];
    QPixmap *m_pBlankImage;
    int m_nCursor;
    int m_nBlinkCount;
    bool m_bCursorOn;
};

#endif
