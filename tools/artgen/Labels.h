// Pictures with typeset words and digits (DejaVu outlines, filled and
// outlined by hand): digits, time units, start, boot banner, level words and
// the sub-title.
#pragma once

#include "Canvas.h"

#include <QList>

namespace labels {

QList<art::Picture> pictures();

// Folder of the DejaVu fonts the project installs (fonts-dejavu-core).
QString fontFile(const char *name);

} // namespace labels
