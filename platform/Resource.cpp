#include "platform/Resource.h"

#include <QFile>
#include <QRegularExpression>

QString Resource::findSound(const QString &name)
{
    // Only plain "application/word" names: nothing in a name may walk
    // elsewhere in the resource tree.
    static const QRegularExpression form(QStringLiteral("^vemko2/([a-z0-9]+)$"));
    const QRegularExpressionMatch m = form.match(name);
    if (!m.hasMatch())
        return QString();
    const QString path = QStringLiteral(":/sounds/") + m.captured(1) + QStringLiteral(".wav");
    return QFile::exists(path) ? path : QString();
}
