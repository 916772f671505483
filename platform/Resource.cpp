#include "platform/Resource.h"

#include <QFile>
#include <QPixmap>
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

void Resource::loadPixmap(QPixmap &pixmap, const QString &name)
{
    QFile f(QStringLiteral(":/images/") + name + QStringLiteral(".png"));
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray data = f.readAll();
    pixmap.loadFromData(reinterpret_cast<const uchar *>(data.constData()),
                        static_cast<uint>(data.size()));
}
