#ifndef MINIMALWINDOW_H
#define MINIMALWINDOW_H

#include <QTimer>
#include <QWidget>

// The least a Qt program can do that looks like the game from outside: an
// empty window filled white on every paint and repainted on a repeating
// 100 ms timer, as the game repaints its frame.
class MinimalWindow : public QWidget
{
public:
    explicit MinimalWindow(QSize size);

    // 240 x 320, or WIDTH HEIGHT when the program was given both.
    static QSize sizeFromArguments(int argc, char **argv);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QTimer m_timer;
};

#endif
