#ifndef STRINGBTN_H
#define STRINGBTN_H

#include <QChar>

#include "score/button.h"

// A key of the name-entry keyboard: a button with the character it stands
// for and what a tap on it does.
class CStringBtn : public CButton
{
public:
    enum { BTN_CHAR = 0, BTN_OK = 1, BTN_DEL = 2, BTN_LEFT = 3, BTN_RIGHT = 4 };

    CStringBtn(QPixmap *image, QChar ch, int x, int y, int type);

    QChar GetChar();
    int GetType();

private:
    QChar m_Char;
    int m_nType;
};

#endif
