#include "platform/SoundPlayer.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <QVector>

namespace {

// A few effects per sound, so that three fireworks bursting together are
// all heard. They live as children of the application object, which keeps
// them alive while they play and frees them before the program ends.
constexpr int VoicesPerSound = 3;

QHash<QString, QVector<QSoundEffect *>> &voices()
{
    static QHash<QString, QVector<QSoundEffect *>> table;
    return table;
}

QUrl urlFor(const QString &path)
{
    if (path.startsWith(QLatin1Char(':')))
        return QUrl(QStringLiteral("qrc") + path);
    return QUrl::fromLocalFile(path);
}

} // namespace

bool SoundPlayer::hasAudioOutput()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

void SoundPlayer::play(const QString &path)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (path.isEmpty() || !app || !QFile::exists(path) || !hasAudioOutput())
        return;

    QVector<QSoundEffect *> &list = voices()[path];
    QSoundEffect *voice = nullptr;
    for (QSoundEffect *e : list) {
        if (!e->isPlaying()) {
            voice = e;
            break;
        }
    }
    if (!voice) {
        if (list.size() >= VoicesPerSound) {
            voice = list.takeFirst(); // restart the oldest
            list.append(voice);
        } else {
            voice = new QSoundEffect(app);
            voice->setSource(urlFor(path));
            QObject::connect(voice, &QObject::destroyed, [path, voice] {
                auto it = voices().find(path);
                if (it != voices().end())
                    it->removeAll(voice);
            });
            list.append(voice);
        }
    }
    voice->play();
}
