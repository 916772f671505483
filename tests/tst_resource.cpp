// The platform's resource lookups: which sound names are found, and the
// pictures read as PNG without Qt's image plugins.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include "display/Display.h"
#include "platform/Resource.h"
#include "testsupport.h"

class TestResource : public QObject
{
    Q_OBJECT

private slots:
    // First, while no other test has touched a picture.
    void picturesLoadNoImagePlugin()
    {
        CDisplay display; // every picture of the catalogue and its lettering
        QPixmap pm;
        Resource::loadPixmap(pm, QStringLiteral("title_small"));
        QVERIFY(!pm.isNull());
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray loaded = maps.readAll();
        QVERIFY2(!loaded.contains("imageformats/"), "an image plugin was loaded");
        QVERIFY(!loaded.contains("libjpeg"));
    }

    void picturesAsTheFormatProbeDecodesThem()
    {
        int count = 0;
        QDirIterator it(QStringLiteral(":/images"), {QStringLiteral("*.png")});
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = it.fileInfo().completeBaseName();
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray data = f.readAll();
            QPixmap probed;
            QVERIFY(probed.loadFromData(reinterpret_cast<const uchar *>(data.constData()),
                                        static_cast<uint>(data.size())));
            QPixmap read;
            Resource::loadPixmap(read, name);
            QVERIFY2(!read.isNull(), qPrintable(name));
            QCOMPARE(read.hasAlphaChannel(), probed.hasAlphaChannel());
            QCOMPARE(read.toImage(), probed.toImage());
            ++count;
        }
        QVERIFY(count >= 70);

        QPixmap missing;
        Resource::loadPixmap(missing, QStringLiteral("no_such_picture"));
        QVERIFY(missing.isNull());
    }

    // The names a sound is found for are exactly those of the form
    // ^vemko2/([a-z0-9]+)$ (whose "$" also takes one final line feed) for
    // which the program has a sound.
    void soundNamesOfOneForm_data()
    {
        QTest::addColumn<QString>("name");
        const char16_t *const names[] = {
            u"vemko2/poo", u"vemko2/fire1", u"vemko2/fire2", u"vemko2/poo\n",
            u"vemko2/fire2\n", u"vemko2/poo\n\n", u"vemko2/poo\r\n", u"vemko2/poo\r",
            u"vemko2/\n", u"vemko2/", u"\nvemko2/poo", u"vemko2/po\no", u"vemko2/Poo",
            u"VEMKO2/poo", u"vemko2/p\u00f6o", u"vemko2/poo\u2028", u"vemko2/poo ",
            u" vemko2/poo", u"vemko2//poo", u"vemko2/fire", u"vemko2/fire12",
            u"vemko2/\uff50oo", u"vemko2/poo\0", u"vemko3/poo"};
        for (const char16_t *n : names) {
            const QString name = QString::fromUtf16(n);
            QTest::newRow(qPrintable(QString(name).replace(u'\n', QStringLiteral("\\n"))
                                         .replace(u'\r', QStringLiteral("\\r"))))
                << name;
        }
        QTest::newRow("nul inside") << QString::fromUtf16(u"vemko2/poo\0x", 12);
    }

    void soundNamesOfOneForm()
    {
        QFETCH(QString, name);
        static const QRegularExpression form(QStringLiteral("^vemko2/([a-z0-9]+)$"));
        const QRegularExpressionMatch m = form.match(name);
        const QString want = m.hasMatch() && QFile::exists(QStringLiteral(":/sounds/") + m.captured(1) + QStringLiteral(".wav"))
            ? QStringLiteral(":/sounds/") + m.captured(1) + QStringLiteral(".wav")
            : QString();
        QCOMPARE(Resource::findSound(name), want);
    }

    void soundNamesFound()
    {
        // The table above does hold names that are found.
        QCOMPARE(Resource::findSound(QStringLiteral("vemko2/poo\n")), QStringLiteral(":/sounds/poo.wav"));
        QCOMPARE(Resource::findSound(QStringLiteral("vemko2/fire1")), QStringLiteral(":/sounds/fire1.wav"));
    }
};

VEMKO_TEST_MAIN(TestResource)
#include "tst_resource.moc"
