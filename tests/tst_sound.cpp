// The platform's sound lookup and player, and the compiled-in sound files.
#include <QElapsedTimer>
#include <QFile>
#include <QSoundEffect>
#include <QtEndian>

#include <cstdlib>

#include "platform/Resource.h"
#include "platform/SoundPlayer.h"
#include "testsupport.h"

namespace {

struct Wav
{
    QString error; // empty when the file is well formed
    int format = 0, channels = 0, rate = 0, bits = 0;
    QVector<qint16> samples;
};

quint16 u16(const char *p) { return qFromLittleEndian<quint16>(p); }
quint32 u32(const char *p) { return qFromLittleEndian<quint32>(p); }

// Walks the RIFF chunks of a WAV file; only 16-bit PCM data is read out.
Wav parseWav(const QByteArray &bytes)
{
    Wav w;
    const char *d = bytes.constData();
    const qint64 size = bytes.size();
    if (size < 12 || bytes.left(4) != "RIFF" || bytes.mid(8, 4) != "WAVE")
        return w.error = QStringLiteral("not RIFF/WAVE"), w;
    if (u32(d + 4) != quint64(size - 8))
        return w.error = QStringLiteral("RIFF size %1 for a file of %2").arg(u32(d + 4)).arg(size), w;

    bool haveFmt = false, haveData = false;
    qint64 pos = 12;
    while (pos + 8 <= size) {
        const QByteArray id = bytes.mid(pos, 4);
        const quint32 len = u32(d + pos + 4);
        const qint64 body = pos + 8;
        if (body + len > size)
            return w.error = QStringLiteral("chunk %1 runs past the end").arg(QString(id)), w;
        if (id == "fmt ") {
            if (len < 16)
                return w.error = QStringLiteral("short fmt chunk"), w;
            w.format = u16(d + body);
            w.channels = u16(d + body + 2);
            w.rate = int(u32(d + body + 4));
            const quint32 byteRate = u32(d + body + 8);
            const int blockAlign = u16(d + body + 12);
            w.bits = u16(d + body + 14);
            if (blockAlign != w.channels * w.bits / 8
                || byteRate != quint32(w.rate) * quint32(blockAlign))
                return w.error = QStringLiteral("inconsistent fmt chunk"), w;
            haveFmt = true;
        } else if (id == "data") {
            if (!haveFmt || w.bits != 16 || len % 2)
                return w.error = QStringLiteral("data without 16-bit fmt"), w;
            for (quint32 i = 0; i < len; i += 2)
                w.samples.append(qint16(u16(d + body + i)));
            haveData = true;
        }
        pos = body + len + (len & 1);
    }
    if (!haveFmt || !haveData)
        w.error = QStringLiteral("fmt or data chunk missing");
    return w;
}

const char *const Cues[] = {"poo", "fire1", "fire2"};

} // namespace

class TestSound : public QObject
{
    Q_OBJECT

private slots:
    void cueNamesResolve_data()
    {
        QTest::addColumn<QString>("word");
        for (const char *cue : Cues)
            QTest::newRow(cue) << QString::fromLatin1(cue);
    }

    void cueNamesResolve()
    {
        QFETCH(QString, word);
        const QString path = Resource::findSound(QStringLiteral("vemko2/") + word);
        QCOMPARE(path, QStringLiteral(":/sounds/") + word + QStringLiteral(".wav"));
        QVERIFY(QFile::exists(path));
    }

    void otherNamesFindNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("unknown cue") << "vemko2/boom";
        QTest::newRow("parent folder") << "vemko2/../images/A";
        QTest::newRow("into another folder") << "vemko2/../sounds/poo";
        QTest::newRow("file name") << "vemko2/poo.wav";
        QTest::newRow("trailing slash") << "vemko2/poo/";
        QTest::newRow("no application") << "poo";
        QTest::newRow("other application") << "other/poo";
        QTest::newRow("resource path") << ":/sounds/poo.wav";
        QTest::newRow("empty") << "";
    }

    void otherNamesFindNothing()
    {
        QFETCH(QString, name);
        QCOMPARE(Resource::findSound(name), QString());
    }

    void filesDecode_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<double>("minSeconds");
        QTest::addColumn<double>("maxSeconds");
        QTest::newRow("poo") << "poo" << 0.2 << 0.4;
        QTest::newRow("fire1") << "fire1" << 0.7 << 1.1;
        QTest::newRow("fire2") << "fire2" << 1.1 << 1.6;
    }

    void filesDecode()
    {
        QFETCH(QString, word);
        QFETCH(double, minSeconds);
        QFETCH(double, maxSeconds);
        QFile f(Resource::findSound(QStringLiteral("vemko2/") + word));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const Wav w = parseWav(f.readAll());
        QVERIFY2(w.error.isEmpty(), qPrintable(w.error));
        QCOMPARE(w.format, 1); // PCM
        QCOMPARE(w.channels, 1);
        QCOMPARE(w.bits, 16);
        QVERIFY(w.rate == 22050 || w.rate == 44100);

        const double seconds = double(w.samples.size()) / w.rate;
        QVERIFY2(seconds >= minSeconds && seconds <= maxSeconds, qPrintable(QString::number(seconds)));

        // Loud enough to hear, with headroom, and silent at both ends so
        // that starting and stopping does not click.
        int peak = 0;
        for (qint16 s : w.samples)
            peak = qMax(peak, std::abs(int(s)));
        QVERIFY2(peak >= 32768 / 2 && peak <= 32768 * 9 / 10, qPrintable(QString::number(peak)));
        QVERIFY(std::abs(int(w.samples.first())) < 328);
        QVERIFY(std::abs(int(w.samples.last())) < 328);
    }

    void playReturnsAtOnce()
    {
        const bool output = SoundPlayer::hasAudioOutput();
        qInfo("audio output: %s", output ? "yes" : "none");
        QStringList paths;
        for (const char *cue : Cues)
            paths << Resource::findSound(QStringLiteral("vemko2/") + QLatin1String(cue));
        paths << QString() << QStringLiteral(":/sounds/missing.wav");

        for (const QString &path : paths) {
            QElapsedTimer clock;
            clock.start();
            for (int i = 0; i < 5; ++i) // more often than there are voices
                SoundPlayer::play(path);
            qInfo("5 x play(%s): %lld ms", qPrintable(path.isEmpty() ? "\"\"" : path),
                  clock.elapsed());
        }
        QTest::qWait(200); // let anything that started run a little

        // No device: nothing is even set up. Otherwise a few voices per cue,
        // and none for the empty or missing paths.
        const int effects = qApp->findChildren<QSoundEffect *>().size();
        if (output)
            QVERIFY2(effects >= 1 && effects <= 3 * 3, qPrintable(QString::number(effects)));
        else
            QCOMPARE(effects, 0);
    }
};

VEMKO_TEST_MAIN(TestSound)
#include "tst_sound.moc"
