// The paper scoop seen from above: dry, wet and torn.
#pragma once

#include "Canvas.h"

#include <QList>
#include <QPainter>

namespace scoop {

enum State { Dry, Wet, Torn };

// Paints the scoop in the 53 x 49 frame of its pictures (scale the painter
// for bigger copies): paper ring centred on the catching rectangle, handle
// towards the lower right.
void paint(QPainter &p, State state);

// pointer1_small (dry), pointer2_small (wet), pointer3_small (torn).
QList<art::Picture> pictures();

} // namespace scoop
