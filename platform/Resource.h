#ifndef RESOURCE_H
#define RESOURCE_H

#include <QString>

// The platform's lookup of named resources.
class Resource
{
public:
    // "vemko2/poo" -> the path of that sound compiled into the program,
    // or an empty string for a name there is no sound for.
    static QString findSound(const QString &name);
};

#endif
