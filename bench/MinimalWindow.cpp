/*
 * Each timer tick paints the visible window at once through repaint(), where update() would queue
 * and merge.
 */
#include "bench/MinimalWindow.h"

#include <QPainter>

#include <cstdlib>

MinimalWindow::MinimalWindow(QSize size)
{
    // Qt skips erasing the background, so paintEvent must fill every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(QStringLiteral("Minimal"));
    resize(size);
    connect(&m_timer, &QTimer::timeout, this, [this] { repaint(); });
    m_timer.start(100);
}

QSize MinimalWindow::sizeFromArguments(int argc, char **argv)
{
    if (argc != 3)
        return QSize(240, 320);
    // atoi reads non-numeric text as 0, so "abc 50" gives 1 x 50.
    return QSize(std::atoi(argv[1]), std::atoi(argv[2])).expandedTo(QSize(1, 1));
}

void MinimalWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
}
