/*
 * Drives the name-entry keyboard of CHiScoreReg by taps at pixel positions and by direct key
 * presses, then checks the cursor, the six name slots, the drawn frame and the name handed back. A
 * letter fills the slot at the cursor; a tap on either half of OK returns true, after which
 * GetName turns the slots into text and blanks them. What a slot holds is told by comparing pixmap
 * pointers, so one CStringDisplay serves the whole run.
 */
#include <QtTest>

#include <QImage>
#include <QPainter>

#include "game/gameWidget.h"
#include "score/HiScoreReg.h"
#include "score/StringBtn.h"
#include "score/StringDisplay.h"

namespace {

// Top-left corner of a letter key, from the keyboard layout.
QPoint letterKey(QChar letter)
{
    // Letters run six to a row, 40 pixels apart across and 30 down: O has index 14, so column 2
    // and row 2 give (90, 160).
    const int i = letter.unicode() - 'A';
    return QPoint(10 + 40 * (i % 6), 100 + 30 * (i / 6));
}

const QPoint CursorLeft(80, 240);
const QPoint CursorRight(110, 240);
const QPoint Del(140, 240);
const QPoint OkO(100, 265);
const QPoint OkK(124, 265);

// True when the tap confirmed the name with OK; false for letters, Del and misses.
bool tap(CHiScoreReg &reg, QPoint p)
{
    return reg.OnTap(p.x(), p.y());
}

void type(CHiScoreReg &reg, const QString &letters)
{
    for (QChar ch : letters)
        QVERIFY(!tap(reg, letterKey(ch)));
}

// Whether anything but black was drawn in the 16 x 16 cell at (x, y).
bool drawnAt(const QImage &frame, int x, int y)
{
    // Only pure black counts as empty, so the view must have painted its background first: a frame
    // still white from fill would read as drawn.
    for (int dy = 0; dy < 16; ++dy) {
        for (int dx = 0; dx < 16; ++dx) {
            if (frame.pixel(x + dx, y + dy) != qRgb(0, 0, 0))
                return true;
        }
    }
    return false;
}

} // namespace

class TestHiScoreReg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void freshScreen();
    void everyLetterKeyTypesItsLetter();
    void typeBobAndConfirm();
    void seventhLetterReplacesSixth();
    void cursorRightThenLetter();
    void deleteBlanksWithoutMoving();
    void cursorStopsAtEnds();
    void okAloneGivesSpaces();
    void tapEdges_data();
    void tapEdges();
    void cursorBlinks();
    void drawsTitleAndKeys();
    void letterKeyOfTypedCharacters_data();
    void letterKeyOfTypedCharacters();
    void pressKeyOutsideTheListDoesNothing();

private:
    CStringDisplay *m_disp = nullptr;
    // Rebuilt by init before each test function and data row, so no typed letter, cursor position
    // or blink phase carries over.
    CHiScoreReg *m_reg = nullptr;
};

void TestHiScoreReg::initTestCase()
{
    m_disp = new CStringDisplay;
    CGameWidget::m_pStringDisp = m_disp;
}

void TestHiScoreReg::cleanupTestCase()
{
    // Cleared before the delete so that the static never points at a destroyed object.
    CGameWidget::m_pStringDisp = nullptr;
    delete m_disp;
}

void TestHiScoreReg::init()
{
    m_reg = new CHiScoreReg(m_disp);
}

void TestHiScoreReg::cleanup()
{
    delete m_reg;
    m_reg = nullptr;
}

void TestHiScoreReg::freshScreen()
{
    QCOMPARE(m_reg->cursor(), 0);
    QCOMPARE(m_reg->blinkCount(), 5);
    QVERIFY(m_reg->cursorOn());
    // A blank slot shows the hyphen, and GetImage gives the same pixmap for the same character, so
    // equal pointers mean equal content.
    QPixmap *hyphen = m_disp->GetImage(QChar('-'));
    QCOMPARE(m_reg->blankImage(), hyphen);
    for (int j = 0; j < 6; ++j) {
        QCOMPARE(m_reg->slotImage(j), hyphen);
        QCOMPARE(m_reg->nameSlot(j)->getPosX(), 50 + 24 * j);
        QCOMPARE(m_reg->nameSlot(j)->getPosY(), 60);
    }
    // Keys are numbered 0 to 30: 26 letters, two cursor keys, Del and the two halves of OK. Index
    // 31 gives null.
    QVERIFY(m_reg->key(30));
    QVERIFY(!m_reg->key(31));
}

void TestHiScoreReg::everyLetterKeyTypesItsLetter()
{
    for (QChar ch : QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
        QVERIFY(!tap(*m_reg, letterKey(ch)));
        QCOMPARE(m_reg->slotImage(0), m_disp->GetImage(ch));
        // OK puts the cursor back to 0, which lets one object take all the letters in turn;
        // otherwise the second one would land in slot 1.
        QVERIFY(tap(*m_reg, OkK));
        QCOMPARE(m_reg->GetName(), QString(ch) + QStringLiteral("     "));
    }
}

void TestHiScoreReg::typeBobAndConfirm()
{
    type(*m_reg, QStringLiteral("BOB"));
    QCOMPARE(m_reg->cursor(), 3);
    QVERIFY(tap(*m_reg, OkO));
    QCOMPARE(m_reg->cursor(), 0);
    // OK leaves the slots; reading the name blanks them.
    QCOMPARE(m_reg->slotImage(1), m_disp->GetImage(QChar('O')));
    QCOMPARE(m_reg->GetName(), QStringLiteral("BOB   "));
    for (int j = 0; j < 6; ++j)
        QCOMPARE(m_reg->slotImage(j), m_disp->GetImage(QChar('-')));
    QCOMPARE(m_reg->cursor(), 0);
    // The next entry starts empty.
    QVERIFY(tap(*m_reg, OkO));
    QCOMPARE(m_reg->GetName(), QStringLiteral("      "));
}

void TestHiScoreReg::seventhLetterReplacesSixth()
{
    type(*m_reg, QStringLiteral("ABCDEF"));
    // The sixth letter fills slot 5 and the cursor stays there instead of leaving the row, so G
    // overwrites F.
    QCOMPARE(m_reg->cursor(), 5);
    type(*m_reg, QStringLiteral("G"));
    QCOMPARE(m_reg->cursor(), 5);
    QVERIFY(tap(*m_reg, OkK));
    QCOMPARE(m_reg->GetName(), QStringLiteral("ABCDEG"));
}

void TestHiScoreReg::cursorRightThenLetter()
{
    // Stepping over slot 0 leaves it blank, and a blank becomes a space in the name, even in front
    // of a letter.
    QVERIFY(!tap(*m_reg, CursorRight));
    QCOMPARE(m_reg->cursor(), 1);
    type(*m_reg, QStringLiteral("A"));
    QVERIFY(tap(*m_reg, OkK));
    QCOMPARE(m_reg->GetName(), QStringLiteral(" A    "));
}

void TestHiScoreReg::deleteBlanksWithoutMoving()
{
    type(*m_reg, QStringLiteral("XYZ"));
    tap(*m_reg, CursorLeft);
    tap(*m_reg, CursorLeft);
    QCOMPARE(m_reg->cursor(), 1);
    QVERIFY(!tap(*m_reg, Del));
    QCOMPARE(m_reg->cursor(), 1);
    QCOMPARE(m_reg->slotImage(1), m_reg->blankImage());
    tap(*m_reg, Del); // already blank: nothing changes
    QCOMPARE(m_reg->cursor(), 1);
    // Del does not close the gap: Z stays in slot 2 and the name keeps a space where Y was.
    QCOMPARE(m_reg->slotImage(2), m_disp->GetImage(QChar('Z')));
    // Cursor right passes over a letter without touching it.
    tap(*m_reg, CursorRight);
    QCOMPARE(m_reg->cursor(), 2);
    QVERIFY(tap(*m_reg, OkO));
    QCOMPARE(m_reg->GetName(), QStringLiteral("X Z   "));
}

void TestHiScoreReg::cursorStopsAtEnds()
{
    tap(*m_reg, CursorLeft);
    QCOMPARE(m_reg->cursor(), 0);
    for (int i = 0; i < 5; ++i)
        tap(*m_reg, CursorRight);
    QCOMPARE(m_reg->cursor(), 5);
    tap(*m_reg, CursorRight);
    QCOMPARE(m_reg->cursor(), 5);
    for (int j = 0; j < 6; ++j)
        QCOMPARE(m_reg->slotImage(j), m_reg->blankImage());
}

void TestHiScoreReg::okAloneGivesSpaces()
{
    QVERIFY(tap(*m_reg, OkO));
    const QString name = m_reg->GetName();
    QCOMPARE(name.size(), 6);
    QCOMPARE(name, QStringLiteral("      "));
}

void TestHiScoreReg::tapEdges_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("name"); // the name read after a following OK
    // A key answers from its corner to 16 pixels beyond, both ends included: A at (10, 100) takes
    // (26, 116) but not x = 27 or y = 117.
    QTest::newRow("A bottom right") << 26 << 116 << false << QStringLiteral("A     ");
    QTest::newRow("right of A") << 27 << 100 << false << QStringLiteral("      ");
    QTest::newRow("below A") << 10 << 117 << false << QStringLiteral("      ");
    QTest::newRow("K bottom left") << 124 << 281 << true << QStringLiteral("      ");
    // Z has index 25, so column 1 and row 4 put its corner at (50, 220) and its far corner at (66,
    // 236).
    QTest::newRow("Z bottom right") << 66 << 236 << false << QStringLiteral("Z     ");
    // Tapping a name slot neither types nor moves the cursor. The last slot starts at 50 + 24 * 5
    // = 170, so 186 is its far edge.
    QTest::newRow("first slot") << 50 << 60 << false << QStringLiteral("      ");
    QTest::newRow("slot middle") << 104 << 68 << false << QStringLiteral("      ");
    QTest::newRow("last slot edge") << 186 << 76 << false << QStringLiteral("      ");
    QTest::newRow("off screen") << -1000 << 5000 << false << QStringLiteral("      ");
}

void TestHiScoreReg::tapEdges()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(bool, ok);
    QFETCH(QString, name);
    QCOMPARE(m_reg->OnTap(x, y), ok);
    // Rows that did not confirm still need an OK before the name is read. The cursor tells a typed
    // letter (1) from a miss (0).
    if (!ok) {
        QCOMPARE(m_reg->cursor(), name.trimmed().isEmpty() ? 0 : 1);
        QVERIFY(tap(*m_reg, OkK));
    }
    QCOMPARE(m_reg->GetName(), name);
}

// From construction the cursor slot shows for four drawings, then is hidden
// for five and shown for five in turn; the other slots are always drawn.
void TestHiScoreReg::cursorBlinks()
{
    // Q fills slot 0, which must stay visible, and moves the cursor to slot 1 at x = 50 + 24 = 74,
    // the cell sampled for blinking.
    type(*m_reg, QStringLiteral("Q"));
    QCOMPARE(m_reg->cursor(), 1);
    QImage frame(240, 320, QImage::Format_RGB32);
    QString seen;
    for (int n = 0; n < 20; ++n) {
        frame.fill(Qt::white);
        QPainter p(&frame);
        m_reg->DrawRegistView(&p, 240, 320);
        p.end();
        QVERIFY(drawnAt(frame, 50, 60));
        seen += drawnAt(frame, 74, 60) ? '#' : '.';
    }
    QCOMPARE(seen, QStringLiteral("####.....#####.....#"));
}

void TestHiScoreReg::drawsTitleAndKeys()
{
    QImage frame(240, 320, QImage::Format_RGB32);
    frame.fill(Qt::white);
    QPainter p(&frame);
    m_reg->DrawRegistView(&p, 240, 320);
    p.end();
    // The background is filled black, the title covers the first row of cells
    // apart from its two spaces, and every key is drawn where it answers.
    QCOMPARE(frame.pixel(235, 5), qRgb(0, 0, 0));
    QCOMPARE(frame.pixel(235, 310), qRgb(0, 0, 0));
    // Fifteen cells of 16 pixels span the 240-pixel width; the spaces fall in cells 5 and 10, at x
    // = 80 and 160.
    for (int cell = 0; cell < 15; ++cell)
        QCOMPARE(drawnAt(frame, 16 * cell, 20), cell != 5 && cell != 10);
    for (int i = 0; i < 31; ++i) {
        CStringBtn *key = m_reg->key(i);
        QVERIFY2(drawnAt(frame, key->getPosX(), key->getPosY()), qPrintable(QString::number(i)));
    }
}

void TestHiScoreReg::letterKeyOfTypedCharacters_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::newRow("A") << QStringLiteral("A") << 0;
    QTest::newRow("a") << QStringLiteral("a") << 0;
    QTest::newRow("Z") << QStringLiteral("Z") << 25;
    QTest::newRow("z") << QStringLiteral("z") << 25;
    QTest::newRow("m") << QStringLiteral("m") << 12;
    // The neighbours of the two alphabets in the code table.
    for (const char *c : {"@", "[", "`", "{", " ", "-", ".", "0"})
        QTest::newRow(c) << QString::fromLatin1(c) << -1;
    QTest::newRow("e acute") << QStringLiteral("\u00e9") << -1;
    QTest::newRow("full-width A") << QStringLiteral("\uff21") << -1;
    QTest::newRow("Cyrillic a") << QStringLiteral("\u0430") << -1;
}

void TestHiScoreReg::letterKeyOfTypedCharacters()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    QCOMPARE(CHiScoreReg::LetterKey(typed.at(0)), key);
}

void TestHiScoreReg::pressKeyOutsideTheListDoesNothing()
{
    // -1 is also what LetterKey gives for a character without a key, so its result can go straight
    // to PressKey.
    for (int i : {-1, CHiScoreReg::KeyCount, 1000})
        QVERIFY(!m_reg->PressKey(i));
    QCOMPARE(m_reg->cursor(), 0);
    for (int j = 0; j < 6; ++j)
        QCOMPARE(m_reg->slotImage(j), m_reg->blankImage());
    // The K of OK is an OK too.
    m_reg->PressKey(0);
    // The A typed just before moved the cursor to 1, so finding it at 0 shows that this press did
    // the reset.
    QVERIFY(m_reg->PressKey(CHiScoreReg::KEY_OK + 1));
    QCOMPARE(m_reg->cursor(), 0);
}

// Pixmaps need a GUI application object, which this macro creates before the tests run.
QTEST_MAIN(TestHiScoreReg)
#include "tst_hiscorereg.moc"
