// The two fish kinds seen from above, in all eight headings.
#pragma once

#include <QImage>
#include <QList>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QStringList>

#include "Canvas.h"

namespace fish {

enum Kind { Goldfish, BlackFish };

// Paints the fish in its own frame: head towards +x, body centre near the
// origin, one unit per final pixel (scale the painter for bigger copies).
void paint(QPainter &p, Kind kind);

// The eight heading pictures of a kind, named as the game loads them. Each
// frame is placed so that the game's hit rectangles for that heading lie on
// the head and front body; a line per frame about that goes to report.
QList<art::Picture> frames(Kind kind, QStringList *report);

// The hit rectangles (x, y, w, h, inclusive edges) the game uses for the
// picture with this file suffix (1 up ... 8 down-left).
QList<QRect> hitRects(Kind kind, int suffix);

} // namespace fish
