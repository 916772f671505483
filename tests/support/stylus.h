#ifndef VEMKO_STYLUS_H
#define VEMKO_STYLUS_H

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

// The stylus as the game sees it: presses, drags (moves with the stylus
// down) and releases at widget points, delivered at once.
namespace stylus {

inline void send(QWidget &w, QEvent::Type type, int x, int y)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease
        ? Qt::MouseButtons(Qt::NoButton)
        : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent e(type, QPointF(x, y), w.mapToGlobal(QPointF(x, y)), button, held,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}

inline void press(QWidget &w, int x, int y) { send(w, QEvent::MouseButtonPress, x, y); }
inline void release(QWidget &w, int x, int y) { send(w, QEvent::MouseButtonRelease, x, y); }
inline void drag(QWidget &w, int x, int y) { send(w, QEvent::MouseMove, x, y); }
inline void tap(QWidget &w, int x, int y)
{
    press(w, x, y);
    release(w, x, y);
}

} // namespace stylus

#endif
