// The application's own short font list: in force, shorter than the
// machine's, and drawing the game's lines exactly as the machine's list does.
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QProcess>

#include <cstring>
#include <fontconfig/fontconfig.h>

#include "platform/QPEApplication.h"
#include "testsupport.h"

namespace {

const QString kDejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu");
// The family the fixture gives its extra face.
const QString kSpare = QStringLiteral("Vemko Spare");

// The game's lines, each at its place, in the application's default font.
QImage gameLines()
{
    QImage img(240, 420, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(Qt::black);
    p.drawText(100, 140, QStringLiteral("PRESENTS"));
    p.drawText(25, 200, QStringLiteral("You caught 15 fish, Let's try again !!"));
    p.drawText(110, 400, QStringLiteral("Vemko2 - scoop them all"));
    p.fillRect(0, 220, 240, 60, Qt::black);
    p.setPen(Qt::white);
    p.drawText(50, 240, QStringLiteral("Clear Time is 12 h : 34 m : 56 s : "));
    p.drawText(90, 270, QStringLiteral("CONGRATURATION !!"));
    return img;
}

// The font folders of the list in force.
QStringList fontFolders()
{
    QStringList out;
    FcStrList *dirs = FcConfigGetFontDirs(nullptr);
    while (FcChar8 *d = FcStrListNext(dirs))
        out.append(QString::fromUtf8(reinterpret_cast<const char *>(d)));
    FcStrListDone(dirs);
    return out;
}

} // namespace

class TestFonts : public QObject
{
    Q_OBJECT

private slots:
    void linesAsWithTheSystemList()
    {
        if (!QFile::exists(kDejaVu + QStringLiteral("/DejaVuSans.ttf")))
            QSKIP("DejaVu is not in Debian's folder here: the system's list stays");
        // The short list is in force here: nothing but the DejaVu folder.
        QCOMPARE(fontFolders(), QStringList{kDejaVu});

        // The same program with a machine's list of DejaVu and one more
        // face, all in this test's folder; given a configuration of its
        // own, the program keeps it.
        ScopedWorkDir wd;
        const QString fonts = wd.file(QStringLiteral("fonts"));
        QVERIFY(QDir().mkpath(fonts + QStringLiteral("/more")));
        QVERIFY(QFile::copy(QStringLiteral(VEMKO_TEST_DATA "/fonts/fonts.conf"), fonts + QStringLiteral("/fonts.conf")));
        QVERIFY(QFile::copy(kDejaVu + QStringLiteral("/DejaVuSerif.ttf"), fonts + QStringLiteral("/more/spare.ttf")));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FONTCONFIG_FILE"), fonts + QStringLiteral("/fonts.conf"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--render"), wd.file(QStringLiteral("system.png"))});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        const QStringList systemFamilies =
            QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(systemFamilies.contains(kSpare), "the child did not have the machine's list");
        QVERIFY(!QFontDatabase::families().contains(kSpare));
        QVERIFY(QFontDatabase::families().size() < systemFamilies.size());

        QImage system;
        QVERIFY(system.load(wd.file(QStringLiteral("system.png"))));
        const QImage lines = gameLines();
        QCOMPARE(lines.convertToFormat(QImage::Format_RGB32), system.convertToFormat(QImage::Format_RGB32));
        QVERIFY(countNot(lines, QRect(90, 125, 80, 20), qRgb(255, 255, 255)) > 20);
    }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && std::strcmp(argv[1], "--render") == 0) {
        // The child: draws the lines and prints its font families.
        int qtArgc = 1;
        QPEApplication app(qtArgc, argv, QPEApplication::GuiClient);
        if (!gameLines().save(QString::fromLocal8Bit(argv[2]), "PNG"))
            return 1;
        for (const QString &family : QFontDatabase::families())
            std::printf("%s\n", family.toUtf8().constData());
        return 0;
    }
    // The short list is what is tested, so no configuration of the caller's
    // may keep the program from making it.
    qunsetenv("FONTCONFIG_FILE");
    qunsetenv("FONTCONFIG_PATH");
    QPEApplication app(argc, argv, QPEApplication::GuiClient);
    TestFonts tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_fonts.moc"
