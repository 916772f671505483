// Pictures with typeset words and digits (DejaVu outlines, filled and
// outlined by hand): digits, time units, start, boot banner, level words and
// the sub-title.
#pragma once

#include "Canvas.h"

#include <QList>
#include <QStringList>

namespace labels {

QList<art::Picture> pictures();

// The folder the DejaVu font files are loaded from; by default Debian's,
// where fonts-dejavu-core and fonts-dejavu-extra put them.
void setFontFolder(const QString &folder);

// One line for each font file the pictures need that is missing or cannot
// be loaded, naming the file and the Debian package that has it; empty when
// all are there.
QStringList fontProblems();

} // namespace labels
