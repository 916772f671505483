#include "platform/Resource.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

QString Resource::findSound(const QString &name)
{
    // Only plain "application/word" names, the word of small letters and
    // digits: nothing in a name may walk elsewhere in the resource tree.
    // One line feed at the very end is let through, as a regular
    // expression's "$" would.
    QStringView rest(name);
    if (rest.endsWith(u'\n'))
        rest.chop(1);
    const QStringView prefix = u"vemko2/";
    if (!rest.startsWith(prefix))
        return QString();
    const QStringView word = rest.mid(prefix.size());
    if (word.isEmpty())
        return QString();
    for (const QChar ch : word) {
        const char16_t c = ch.unicode();
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')))
            return QString();
    }
    const QString path = QStringLiteral(":/sounds/") + word.toString() + QStringLiteral(".wav");
    return QFile::exists(path) ? path : QString();
}

void Resource::loadPixmap(QPixmap &pixmap, const QString &name)
{
    QFile f(QStringLiteral(":/images/") + name + QStringLiteral(".png"));
    if (!f.open(QIODevice::ReadOnly))
        return;
    // Read as PNG outright: guessing the format from the bytes would load
    // every image plugin Qt has (GIF, ICO, JPEG and their libraries) to ask
    // each of them first.
    QImageReader reader(&f, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (!image.isNull())
        pixmap = QPixmap::fromImage(image);
}
