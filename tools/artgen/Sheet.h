// Proof sheets for judging the pictures: every picture at real size and
// enlarged, on the pond and on black, and a mock title screen.
#pragma once

#include "Canvas.h"

#include <QImage>
#include <QList>

namespace sheet {

// The title screen as the game composes it, 240 x 320.
QImage mockTitle(const QList<art::Picture> &pics);

// Everything on one page: each picture at 1x and 4x (nearest neighbour) on
// the pond colour and on black, then the mock title screen at 1x and 3x.
QImage contactSheet(const QList<art::Picture> &pics);

} // namespace sheet
