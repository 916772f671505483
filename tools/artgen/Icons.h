// The fish marks of the status row and the desktop icon.
#pragma once

#include "Canvas.h"

#include <QList>

namespace icons {

// kinlist1_small (caught, bright red) and kinlist2_small (still in the pond).
QList<art::Picture> fishList();

// The application icon at 48, 64, 128 and 256 pixels square (named by size).
QList<art::Picture> appIcons();

} // namespace icons
