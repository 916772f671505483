// Hand-drawn lettering: the violet glyphs of the name entry and score lists,
// and the title with its glowing numeral.
#pragma once

#include "Canvas.h"

#include <QList>

namespace lettering {

// A ... Z, dot, Hihun, arrow1 (right), arrow2 (left), del.
QList<art::Picture> glyphs();

// title_small and titlenum_small.
QList<art::Picture> titlePictures();

} // namespace lettering
