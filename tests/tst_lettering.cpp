/*
 * Checks how text is turned into glyph pictures, where each picture is drawn, and which points
 * count as on a button. Drawing is tested without looking at pixels: a recording paint device
 * hands QPainter an engine that notes each pixmap and its target rectangle, and the tests compare
 * those notes with the pictures the display object returns. One CStringDisplay is built before the
 * first test and shared by the lettering tests, which only read from it. The button tests use
 * small pixmaps of their own.
 */
#include <QtTest>

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>

#include "score/StringBtn.h"
#include "score/StringDisplay.h"
#include "score/button.h"

namespace {

// A paint device that keeps every pixmap drawn on it, with its target
// rectangle, so a test can see exactly where each picture went.
struct DrawCall {
    QRect target;
    // The pixmap's cache key. Copies of a pixmap share it until one is changed, so it still names
    // the picture after the painter has passed it on.
    qint64 pixmap;
};

class RecordingEngine : public QPaintEngine
{
public:
    // Claiming all features makes QPainter hand its calls straight to this engine and not emulate
    // some of them by other drawing, which would change what is recorded.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    // The source rectangle is not kept, so the record tells where a picture went and how large,
    // but not whether only part of it was used.
    void drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &) override
    {
        calls.append({r.toRect(), pm.cacheKey()});
    }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    Type type() const override { return QPaintEngine::User; }

    QList<DrawCall> calls;
};

class RecordingDevice : public QPaintDevice
{
public:
    // The same engine is returned each time, so calls gather over the device's whole life. Each
    // test that needs a clean record makes a new device.
    QPaintEngine *paintEngine() const override { return &engine; }
    QList<DrawCall> calls() const { return engine.calls; }

protected:
    // The painter asks for these when it begins. A pixel ratio of 1 keeps the recorded rectangles
    // in the same units as the coordinates the tests pass in.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return 400;
        case PdmHeight: return 400;
        case PdmWidthMM:
        case PdmHeightMM: return 100;
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    // Mutable because paintEngine is const in QPaintDevice but has to give out an engine that can
    // be changed.
    mutable RecordingEngine engine;
};

QList<DrawCall> recordText(CStringDisplay &disp, const QString &text, int x, int y)
{
    RecordingDevice dev;
    QPainter p(&dev);
    // Draw takes a pointer to a string that it may change, so it gets a copy and the caller's text
    // stays as it was.
    QString copy = text;
    disp.Draw(&p, &copy, x, y);
    p.end();
    return dev.calls();
}

} // namespace

class TestLettering : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void glyphLookup_data();
    void glyphLookup();
    void picturesDecoded();
    void narrowGlyphsNandO();
    void keyPictures();
    void pictureToCharacter();
    void drawText_data();
    void drawText();
    void gapAfterNandO();
    void drawKeyPicture();

    void buttonHitEdges_data();
    void buttonHitEdges();
    void buttonKeepsFirstSize();
    void stringButton();

private:
    CStringDisplay *m_disp = nullptr;
};

void TestLettering::initTestCase()
{
    m_disp = new CStringDisplay;
}

void TestLettering::cleanupTestCase()
{
    delete m_disp;
}

void TestLettering::glyphLookup_data()
{
    QTest::addColumn<QChar>("ch");
    QTest::addColumn<int>("index");
    QTest::newRow("A") << QChar('A') << 0;
    QTest::newRow("N") << QChar('N') << 13;
    QTest::newRow("Z") << QChar('Z') << 25;
    QTest::newRow("dot") << QChar('.') << 26;
    QTest::newRow("hyphen") << QChar('-') << 27;
    QTest::newRow("lower a") << QChar('a') << -1;
    QTest::newRow("digit") << QChar('1') << -1;
    QTest::newRow("space") << QChar(' ') << -1;
    QTest::newRow("question mark") << QChar('?') << -1;
    QTest::newRow("null char") << QChar() << -1;
    // Same low byte as 'A': the comparison must use all 16 bits.
    QTest::newRow("U+0141") << QChar(0x0141) << -1;
}

void TestLettering::glyphLookup()
{
    QFETCH(QChar, ch);
    QFETCH(int, index);
    QCOMPARE(m_disp->getImageIndex(ch), index);
    QPixmap *pm = m_disp->GetImage(ch);
    // A picture must exist exactly when the index is not negative, and the picture must lead back
    // to the same character.
    QCOMPARE(pm == nullptr, index < 0);
    if (pm)
        QCOMPARE(m_disp->GetImageCh(pm), ch);
}

void TestLettering::picturesDecoded()
{
    const QString chars = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ.-");
    QSet<qint64> keys;
    for (QChar ch : chars) {
        QPixmap *pm = m_disp->GetImage(ch);
        QVERIFY(pm);
        QVERIFY2(!pm->isNull(), qPrintable(QString(ch)));
        QCOMPARE(pm->height(), 16);
        keys.insert(pm->cacheKey());
    }
    // 26 letters and two signs. A smaller set would mean that two characters share one picture,
    // and then a picture could not be read back as its character.
    QCOMPARE(keys.size(), 28);
    QCOMPARE(m_disp->GetImage(QChar('A'))->width(), 16);
}

// Depends on the drawn glyphs: N and O are one pixel narrower.
void TestLettering::narrowGlyphsNandO()
{
    for (QChar ch : QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ.-")) {
        const int expected = (ch == 'N' || ch == 'O') ? 15 : 16;
        QVERIFY2(m_disp->GetImage(ch)->width() == expected, qPrintable(QString(ch)));
    }
}

void TestLettering::keyPictures()
{
    QSet<qint64> keys;
    for (int i : {CStringDisplay::IMG_LEFT, CStringDisplay::IMG_RIGHT,
                  CStringDisplay::IMG_DEL}) {
        QPixmap *pm = m_disp->GetImage(i);
        QVERIFY(pm);
        QVERIFY(!pm->isNull());
        keys.insert(pm->cacheKey());
    }
    QCOMPARE(keys.size(), 3);
    // The key pictures are numbered 0 to 2, so these are the nearest numbers outside on either
    // side, and they give null.
    QVERIFY(!m_disp->GetImage(-1));
    QVERIFY(!m_disp->GetImage(3));
}

void TestLettering::pictureToCharacter()
{
    QCOMPARE(m_disp->GetImageCh(m_disp->GetImage(QChar('K'))), QChar('K'));
    QCOMPARE(m_disp->GetImageCh(m_disp->GetImage(QChar('-'))), QChar('-'));
    QCOMPARE(m_disp->GetImageCh(m_disp->GetImage(int(CStringDisplay::IMG_DEL))),
             QChar(' '));
    QCOMPARE(m_disp->GetImageCh(nullptr), QChar(' '));

    // Identity, not content: a copy of the K glyph and another instance's K
    // are not this instance's glyph.
    QPixmap copy = *m_disp->GetImage(QChar('K'));
    QCOMPARE(m_disp->GetImageCh(&copy), QChar(' '));
    CStringDisplay other;
    QCOMPARE(m_disp->GetImageCh(other.GetImage(QChar('K'))), QChar(' '));
    QCOMPARE(other.GetImageCh(other.GetImage(QChar('K'))), QChar('K'));
}

void TestLettering::drawText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("x");
    QTest::addColumn<QString>("drawn");   // the characters drawn, in order
    QTest::addColumn<QList<int>>("cells"); // their cell numbers
    QTest::newRow("title") << QStringLiteral("INPUT YOUR NAME") << 0
                           << QStringLiteral("INPUTYOURNAME")
                           << QList<int>{0, 1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 14};
    // Characters without a picture draw nothing but still use up a cell. In "a1 B" the B is the
    // fourth character, so it lands in cell 3, at 30 + 3 * 16 = 78.
    QTest::newRow("only B") << QStringLiteral("a1 B") << 30 << QStringLiteral("B")
                            << QList<int>{3};
    QTest::newRow("empty") << QString() << 0 << QString() << QList<int>{};
    // A negative start is not clipped or moved: the hyphen goes to -8 and the dot to 8.
    QTest::newRow("dot and hyphen") << QStringLiteral("-.?") << -8
                                    << QStringLiteral("-.") << QList<int>{0, 1};
}

void TestLettering::drawText()
{
    QFETCH(QString, text);
    QFETCH(int, x);
    QFETCH(QString, drawn);
    QFETCH(QList<int>, cells);
    const int y = 37;
    const QList<DrawCall> calls = recordText(*m_disp, text, x, y);
    QCOMPARE(calls.size(), drawn.size());
    for (int i = 0; i < calls.size(); ++i) {
        const QPixmap *glyph = m_disp->GetImage(drawn.at(i));
        QCOMPARE(calls[i].pixmap, glyph->cacheKey());
        // Cells are 16 pixels apart whatever the glyph's width, while the target keeps the glyph's
        // own size, so narrow letters are not stretched.
        QCOMPARE(calls[i].target, QRect(QPoint(x + 16 * cells[i], y), glyph->size()));
    }
    if (text == QLatin1String("INPUT YOUR NAME"))
        QCOMPARE(calls.last().target.right() + 1, 240);
}

// Depends on the drawn glyphs: N and O are 15 pixels wide in 16-pixel cells.
void TestLettering::gapAfterNandO()
{
    const QList<DrawCall> calls = recordText(*m_disp, QStringLiteral("NO"), 20, 0);
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[0].target, QRect(20, 0, 15, 16));
    // The O starts at 36 although the N ends at 35, which leaves one empty column between them.
    QCOMPARE(calls[1].target, QRect(36, 0, 15, 16));
}

void TestLettering::drawKeyPicture()
{
    RecordingDevice dev;
    QPainter p(&dev);
    // The numbers -1 and 3 have no picture and must draw nothing, so three calls are recorded from
    // five.
    for (int i = -1; i <= 3; ++i)
        m_disp->Draw(&p, i, 10 * i + 50, 5);
    p.end();
    const QList<DrawCall> calls = dev.calls();
    QCOMPARE(calls.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QPixmap *pm = m_disp->GetImage(i);
        QCOMPARE(calls[i].pixmap, pm->cacheKey());
        QCOMPARE(calls[i].target, QRect(QPoint(10 * i + 50, 5), pm->size()));
    }
}

void TestLettering::buttonHitEdges_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("on");
    QTest::newRow("top left") << 10 << 100 << true;
    // The far edges count as on the button: with a 16-pixel picture at 10, x is accepted from 10
    // to 26, and 27 is the first value off it.
    QTest::newRow("bottom right") << 26 << 116 << true;
    QTest::newRow("top right") << 26 << 100 << true;
    QTest::newRow("left of") << 9 << 100 << false;
    QTest::newRow("right of") << 27 << 100 << false;
    QTest::newRow("below") << 10 << 117 << false;
    QTest::newRow("above") << 10 << 99 << false;
}

void TestLettering::buttonHitEdges()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(bool, on);
    QPixmap pm(16, 16);
    CButton btn(&pm, 10, 100);
    QCOMPARE(btn.isOn(x, y), on);
}

void TestLettering::buttonKeepsFirstSize()
{
    QPixmap small(16, 16);
    small.fill(Qt::red);
    QPixmap large(32, 32);
    large.fill(Qt::blue);
    auto *btn = new CButton(&small, 10, 100);
    btn->SetImage(&large);
    QCOMPARE(btn->GetImage(), &large);
    // The hit area still ends at 10 + 16 = 26, although the new picture reaches further. The point
    // (30, 120) is on the picture but not on the button.
    QVERIFY(btn->isOn(26, 116));
    QVERIFY(!btn->isOn(27, 116));
    QVERIFY(!btn->isOn(30, 120));

    RecordingDevice dev;
    QPainter p(&dev);
    btn->draw(&p);
    p.end();
    QCOMPARE(dev.calls().size(), 1);
    QCOMPARE(dev.calls()[0].pixmap, large.cacheKey());
    // Drawing does follow the new picture and uses its full 32 pixels, unlike the hit area.
    QCOMPARE(dev.calls()[0].target, QRect(10, 100, 32, 32));

    // The button does not own its pictures. It is deleted here, while the pixmap is still in
    // scope, so that the size and colour read afterwards show the pixmap untouched.
    delete btn;
    QCOMPARE(large.size(), QSize(32, 32));
    QCOMPARE(large.toImage().pixelColor(5, 5), QColor(Qt::blue));
}

void TestLettering::stringButton()
{
    QPixmap pm(15, 16);
    CStringBtn key(&pm, QChar('O'), 100, 265, CStringBtn::BTN_OK);
    QCOMPARE(key.GetChar(), QChar('O'));
    QCOMPARE(key.GetType(), int(CStringBtn::BTN_OK));
    QCOMPARE(key.getPosX(), 100);
    QCOMPARE(key.getPosY(), 265);
    // The hit area comes from the 15 by 16 picture: 100 + 15 = 115 across and 265 + 16 = 281 down
    // are the last points on the key.
    QVERIFY(key.isOn(115, 281));
    QVERIFY(!key.isOn(116, 281));
}

QTEST_MAIN(TestLettering)
#include "tst_lettering.moc"
