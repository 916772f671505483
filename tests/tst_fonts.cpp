// The application's own short font list: in force, and drawing the game's
// lines exactly as the machine's full font list does.
#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QProcess>

#include <cstring>

#include "platform/QPEApplication.h"
#include "testsupport.h"

namespace {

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

bool debianFolder()
{
    return QFile::exists(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
}

} // namespace

class TestFonts : public QObject
{
    Q_OBJECT

private slots:
    void linesAsWithTheSystemList()
    {
        if (!debianFolder())
            QSKIP("DejaVu is not in Debian's folder here: the system's list stays");
        // The same program, told to keep the machine's configuration.
        ScopedWorkDir wd;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FONTCONFIG_FILE"), QStringLiteral("/etc/fonts/fonts.conf"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--render"), wd.file(QStringLiteral("system.png"))});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
        const int systemFamilies = QString::fromLatin1(child.readAllStandardOutput()).toInt();
        // The short list is in force here, and the child really had the full one.
        QVERIFY2(systemFamilies > QFontDatabase::families().size(), "no shorter font list here");

        QImage system;
        QVERIFY(system.load(wd.file(QStringLiteral("system.png"))));
        const QImage own = gameLines();
        QCOMPARE(own.convertToFormat(QImage::Format_RGB32), system.convertToFormat(QImage::Format_RGB32));
        QVERIFY(countNot(own, QRect(90, 125, 80, 20), qRgb(255, 255, 255)) > 20);
    }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && std::strcmp(argv[1], "--render") == 0) {
        int qtArgc = 1;
        QPEApplication app(qtArgc, argv, QPEApplication::GuiClient);
        if (!gameLines().save(QString::fromLocal8Bit(argv[2]), "PNG"))
            return 1;
        std::printf("%d\n", static_cast<int>(QFontDatabase::families().size()));
        return 0;
    }
    QPEApplication app(argc, argv, QPEApplication::GuiClient);
    TestFonts tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_fonts.moc"
