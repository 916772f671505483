#include <QtTest>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

// The picture generator, run afresh, draws the pictures that are committed
// (images/ and the desktop icons), so that anyone can rebuild the art.
//
// Tolerance: pictures are compared as the game draws them (premultiplied
// ARGB), and may differ by at most kMaxLevels in any channel in at most
// kMaxPixels pixels each. On x86-64 the generator's output is identical on
// every processor tried; the tolerance is the worst case measured for Qt's
// processor-dependent rounding (1 level in 16 pixels), with a margin, for
// processors nobody has tried.

namespace {

constexpr int kMaxLevels = 1;
constexpr int kMaxPixels = 20;

struct Difference
{
    bool sameSize = false;
    int pixels = 0; // pixels that differ at all
    int levels = 0; // largest difference in any channel
};

Difference compare(const QImage &aIn, const QImage &bIn)
{
    Difference d;
    const QImage a = aIn.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = bIn.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    d.sameSize = !a.isNull() && a.size() == b.size();
    if (!d.sameSize)
        return d;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int l = std::max({std::abs(qAlpha(pa[x]) - qAlpha(pb[x])), std::abs(qRed(pa[x]) - qRed(pb[x])),
                                    std::abs(qGreen(pa[x]) - qGreen(pb[x])), std::abs(qBlue(pa[x]) - qBlue(pb[x]))});
            if (l > 0) {
                ++d.pixels;
                d.levels = std::max(d.levels, l);
            }
        }
    }
    return d;
}

bool withinTolerance(const Difference &d)
{
    return d.sameSize && (d.pixels == 0 || (d.levels <= kMaxLevels && d.pixels <= kMaxPixels));
}

// Every PNG under root, as paths relative to it, sorted.
QStringList pngsUnder(const QString &root)
{
    QStringList out;
    QDirIterator it(root, {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(QDir(root).relativeFilePath(it.next()));
    out.sort();
    return out;
}

} // namespace

class TestArtgenReproduces : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void missingFontStops_data();
    void missingFontStops();
    void toleranceCatchesChanges_data();
    void toleranceCatchesChanges();
    void sameSetOfPictures();
    void matchesCommitted_data();
    void matchesCommitted();

private:
    QTemporaryDir m_out;
    QString m_committed = QStringLiteral(VEMKO_SOURCE_DIR);
};

void TestArtgenReproduces::initTestCase()
{
    QVERIFY(m_out.isValid());
    QProcess gen;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    gen.setProcessEnvironment(env);
    gen.start(QStringLiteral(ARTGEN_BINARY),
              {m_out.filePath(QStringLiteral("images")), m_out.filePath(QStringLiteral("dist/icons"))});
    // A generous bound against a hang only; a sanitizer build takes a while.
    QVERIFY2(gen.waitForFinished(600000), "artgen did not finish");
    QVERIFY2(gen.exitStatus() == QProcess::NormalExit && gen.exitCode() == 0,
             qPrintable(QStringLiteral("the generator could not run as it should here:\n")
                        + QString::fromLocal8Bit(gen.readAllStandardError())));
}

void TestArtgenReproduces::missingFontStops_data()
{
    QTest::addColumn<QStringList>("present"); // linked from Debian's folder
    QTest::addColumn<QString>("broken");      // a file of that name that is no font
    QTest::addColumn<QStringList>("named");   // what the message must name
    QTest::addColumn<QStringList>("notNamed");
    const QString core = QStringLiteral("DejaVuSans-Bold.ttf");
    const QString cond = QStringLiteral("DejaVuSansCondensed-Bold.ttf");
    const QString oblique = QStringLiteral("DejaVuSansCondensed-BoldOblique.ttf");
    QTest::newRow("no fonts") << QStringList() << QString()
                              << QStringList{core, cond, oblique, QStringLiteral("is missing")} << QStringList();
    QTest::newRow("core fonts only")
        << QStringList{core} << QString()
        << QStringList{cond, oblique, QStringLiteral("fonts-dejavu-extra")} << QStringList{core};
    QTest::newRow("a file that is no font")
        << QStringList{core, oblique} << cond << QStringList{cond, QStringLiteral("cannot be loaded")}
        << QStringList{core, oblique};
}

// Without a font the generator names the file and writes nothing, rather
// than pictures without their lettering.
void TestArtgenReproduces::missingFontStops()
{
    QFETCH(QStringList, present);
    QFETCH(QString, broken);
    QFETCH(QStringList, named);
    QFETCH(QStringList, notNamed);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString fonts = dir.filePath(QStringLiteral("fonts"));
    QVERIFY(QDir().mkpath(fonts));
    for (const QString &f : present)
        QVERIFY(QFile::link(QStringLiteral("/usr/share/fonts/truetype/dejavu/") + f, fonts + QLatin1Char('/') + f));
    if (!broken.isEmpty()) {
        QFile junk(fonts + QLatin1Char('/') + broken);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a font\n");
    }
    QProcess gen;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    gen.setProcessEnvironment(env);
    gen.start(QStringLiteral(ARTGEN_BINARY), {dir.filePath(QStringLiteral("images")), dir.filePath(QStringLiteral("icons")),
                                              QStringLiteral("--fonts"), fonts});
    QVERIFY(gen.waitForFinished(600000));
    const QString err = QString::fromLocal8Bit(gen.readAllStandardError());
    QCOMPARE(gen.exitStatus(), QProcess::NormalExit);
    QVERIFY2(gen.exitCode() != 0, qPrintable(err));
    for (const QString &n : named)
        QVERIFY2(err.contains(n), qPrintable(n + QStringLiteral(" not named in:\n") + err));
    for (const QString &n : notNamed)
        QVERIFY2(!err.contains(n), qPrintable(n + QStringLiteral(" named in:\n") + err));
    QVERIFY(pngsUnder(dir.path()).isEmpty());
}

void TestArtgenReproduces::toleranceCatchesChanges_data()
{
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("levels");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("identical") << 0 << 0 << true;
    QTest::newRow("one level, most pixels allowed") << kMaxPixels << 1 << true;
    QTest::newRow("one level, one pixel too many") << kMaxPixels + 1 << 1 << false;
    QTest::newRow("two levels in one pixel") << 1 << 2 << false;
}

void TestArtgenReproduces::toleranceCatchesChanges()
{
    QFETCH(int, pixels);
    QFETCH(int, levels);
    QFETCH(bool, accepted);
    // A half-transparent picture, with the given number of pixels made
    // darker in one channel.
    QImage a(16, 16, QImage::Format_ARGB32_Premultiplied);
    a.fill(qRgba(60, 70, 80, 128));
    QImage b = a;
    for (int i = 0; i < pixels; ++i)
        b.setPixel(i % 16, i / 16, qRgba(60, 70, 80 - levels, 128));
    const Difference d = compare(a, b);
    QCOMPARE(d.pixels, pixels);
    QCOMPARE(withinTolerance(d), accepted);
    QVERIFY(!withinTolerance(compare(a, a.scaled(16, 17))));
}

void TestArtgenReproduces::sameSetOfPictures()
{
    QStringList committed;
    for (const QString &f : pngsUnder(m_committed + QStringLiteral("/images")))
        committed.append(QStringLiteral("images/") + f);
    for (const QString &f : pngsUnder(m_committed + QStringLiteral("/dist/icons")))
        committed.append(QStringLiteral("dist/icons/") + f);
    QStringList made = pngsUnder(m_out.path());
    committed.sort();
    QCOMPARE(made, committed);
    QVERIFY(made.size() > 70); // the 74 pictures of the game and 4 icons
}

void TestArtgenReproduces::matchesCommitted_data()
{
    QTest::addColumn<QString>("file");
    for (const QString &f : pngsUnder(m_out.path()))
        QTest::newRow(qPrintable(f)) << f;
}

void TestArtgenReproduces::matchesCommitted()
{
    QFETCH(QString, file);
    const QImage made(m_out.filePath(file));
    const QImage kept(m_committed + QLatin1Char('/') + file);
    QVERIFY2(!made.isNull() && !kept.isNull(), qPrintable(file));
    // A palette picture stays one: the game's sub-title is stored that way.
    QCOMPARE(made.format() == QImage::Format_Indexed8, kept.format() == QImage::Format_Indexed8);
    const Difference d = compare(made, kept);
    QVERIFY2(withinTolerance(d),
             qPrintable(QStringLiteral("%1: %2 pixels differ, by up to %3 levels. Unless the generator "
                                       "was changed, the generator could not run as it should here "
                                       "(tools/artgen/README.md says what it needs); after a change to "
                                       "it, run it and commit its pictures")
                            .arg(file).arg(d.pixels).arg(d.levels)));
}

QTEST_GUILESS_MAIN(TestArtgenReproduces)
#include "artgen_reproduces.moc"
