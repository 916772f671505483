#ifndef BUTTON_H
#define BUTTON_H

class QPainter;
class QPixmap;

// A picture at a fixed place that draws itself and answers whether a stylus
// point lies on it. The picture is borrowed; its size is taken once, so a
// later SetImage changes what is drawn but not the area that answers.
class CButton
{
public:
    CButton(QPixmap *image, int x, int y);
    ~CButton();

    void draw(QPainter *painter);
    bool isOn(int x, int y);
    int getPosX();
    int getPosY();
    QPixmap *GetImage();
    void SetImage(QPixmap *image);

private:
    QPixmap *m_pImage;
    int m_nPosX;
    int m_nPosY;
    int m_nWidth;
    int m_nHeight;
};

#endif
