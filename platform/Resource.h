#ifndef RESOURCE_H
#define RESOURCE_H

#include <QString>

class QPixmap;

// The platform's lookup of named resources.
class Resource
{
public:
    // "vemko2/poo" -> the path of that sound compiled into the program,
    // or an empty string for a name there is no sound for.
    static QString findSound(const QString &name);

    // Decodes the PNG picture ":/images/<name>.png" compiled into the
    // program. A picture that cannot be read or decoded leaves the pixmap
    // empty, and an empty pixmap draws nothing.
    static void loadPixmap(QPixmap &pixmap, const QString &name);
};

#endif
