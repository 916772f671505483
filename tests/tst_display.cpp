// The picture catalogue and the fixed drawings: pond, numbers, fish marks,
// clear time and the best-times list.
#include <QPainter>

#include <climits>

#include "display/Display.h"
#include "display/TextLine.h"
#include "platform/Resource.h"
#include "score/ScoreMng.h"
#include "testsupport.h"

namespace {

// The default fill is the colour pondFillsEveryPixel expects from setBackGround. Tests that must
// prove a method paints its own background pass another colour.
QImage blank(QRgb fill = qRgb(160, 192, 255))
{
    QImage img(240, 320, QImage::Format_ARGB32_Premultiplied);
    // A QRgb goes to the overload that stores the raw pixel value. That suits this premultiplied
    // format because qRgb always gives full alpha, where plain and premultiplied values are equal.
    img.fill(fill);
    return img;
}

// Loads by name through Resource instead of borrowing from CDisplay, so the wanted frames do not
// rest on the accessors under test.
QPixmap picture(const char *name)
{
    QPixmap pm;
    Resource::loadPixmap(pm, QLatin1String(name));
    return pm;
}

// The index is the digit's value, so the order matters: callers look names up with v % 10 or
// digitValue().
const char *const DigitNames[10] = {"num0", "num1", "num2", "num3", "num4",
                                    "num5", "num6", "num7", "num8", "num9"};

// x and y are the top left corner, as drawPixmap takes them. The name is only pointed to, so it
// must outlive the entry; string literals do.
struct Placed { const char *name; int x; int y; };

// The frame that drawing exactly these pictures at these corners gives.
QImage expected(const QVector<Placed> &pictures, QRgb fill = qRgb(160, 192, 255))
{
    QImage img = blank(fill);
    QPainter p(&img);
    // List order is paint order: where two pictures overlap, the later one ends up on top.
    for (const Placed &pl : pictures)
        p.drawPixmap(pl.x, pl.y, picture(pl.name));
    return img;
}

} // namespace

// The drawing tests paint one image through CDisplay and a second from known pictures or drawText,
// then compare them pixel for pixel. A stray, missing or shifted picture therefore fails. Qt Test
// runs a slot that has a matching _data slot once for each row.
class TestDisplay : public QObject
{
    Q_OBJECT

private slots:
    void pondFillsEveryPixel()
    {
        CDisplay d;
        // Starts in a colour other than the pond's, so a pixel that setBackGround leaves alone is
        // still counted at the end.
        QImage img = blank(qRgb(1, 2, 3));
        QPainter p(&img);
        d.setBackGround(&p, 240, 320);
        p.end();
        QCOMPARE(countNot(img, img.rect(), qRgb(160, 192, 255)), 0);
    }

    void fishAccessors()
    {
        CDisplay d;
        QCOMPARE(d.GetFishWidth(0), 36);
        QCOMPARE(d.GetFishHeight(0), 36);
        QCOMPARE(d.GetFishWidth(1), 35);
        QCOMPARE(d.GetFishHeight(1), 35);
        // Kinds outside 0 and 1 measure 0; one value past the top and one below zero are tried.
        QCOMPARE(d.GetFishWidth(2), 0);
        QCOMPARE(d.GetFishHeight(-1), 0);
        // Any other kind lends the goldfish frames.
        QCOMPARE(d.GetFishImages(2), d.GetFishImages(0));
        // Pointers are compared here, not pixels: the two kinds must have separate arrays.
        QVERIFY(d.GetFishImages(1) != d.GetFishImages(0));
        // Every picture lent out is loaded, at the listed sizes.
        for (int kind = 0; kind < 2; ++kind)
            for (int i = 0; i < 8; ++i)
                QVERIFY(!d.GetFishImages(kind)[i].isNull());
        for (int i = 0; i < 3; ++i)
            QVERIFY(!d.GetNetImages()[i].isNull());
        QCOMPARE(d.GetNetImages()[2].size(), QSize(53, 49));
        QCOMPARE(d.GetStartBtnImages()->size(), QSize(82, 18));
        // This frame is smaller than the 35 by 35 reported for kind 1: the accessors give one size
        // per kind, not the size of each frame.
        QCOMPARE(d.GetFishImages(1)[4].size(), QSize(33, 32));
    }

    void drawNumberPlacesDigitsLeftwards_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("digits"); // units digit first
        QTest::newRow("0") << 0 << "0";
        QTest::newRow("45") << 45 << "54";
        QTest::newRow("100") << 100 << "001";
        QTest::newRow("INT_MAX") << INT_MAX << "7463847412";
        // A damaged score file: the magnitude, never an index outside 0..9.
        QTest::newRow("-7") << -7 << "7";
        // The magnitude 2147483648 does not fit in an int, so negating the value as an int cannot
        // produce these digits.
        QTest::newRow("INT_MIN") << INT_MIN << "8463847412";
    }
    void drawNumberPlacesDigitsLeftwards()
    {
        QFETCH(int, value);
        QFETCH(QString, digits);
        CDisplay d;
        QImage img = blank();
        QPainter p(&img);
        d.drawNumber(&p, value, 205, 40);
        p.end();
        QVector<Placed> want;
        // The units digit sits at the given x and each higher one 15 pixels further left. For 45
        // the 5 is at 205 and the 4 at 190; the ten digits of INT_MAX reach x = 70, still on the
        // canvas.
        for (int i = 0; i < digits.size(); ++i)
            want.append({DigitNames[digits[i].digitValue()], 205 - 15 * i, 40});
        QCOMPARE(img, expected(want));
    }

    void fishList_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("caught");
        QTest::newRow("none caught") << 15 << 0;
        QTest::newRow("four caught") << 15 << 4;
        QTest::newRow("all caught") << 15 << 15;
        QTest::newRow("no fish") << 0 << 0;
    }
    void fishList()
    {
        QFETCH(int, total);
        QFETCH(int, caught);
        CDisplay d;
        QImage img = blank();
        QPainter p(&img);
        d.drawFishList(&p, total, caught);
        p.end();
        QVector<Placed> want;
        // Caught marks come first, then the rest, 12 pixels apart. With 4 of 15 caught,
        // kinlist1_small stands at 35, 47, 59 and 71, and kinlist2_small runs from 83 to 203. A
        // total of 0 must leave the canvas untouched.
        for (int i = 0; i < total; ++i)
            want.append({i < caught ? "kinlist1_small" : "kinlist2_small", 35 + 12 * i, 25});
        QCOMPARE(img, expected(want));
    }

    void titlePictures()
    {
        CDisplay d;
        QImage img = blank();
        QPainter p(&img);
        d.setTitle(&p);
        p.end();
        // The notice line lies below the frame: only the three pictures show.
        QCOMPARE(img, expected({{"logo2_small", 35, 50}, {"title_small", 40, 60},
                                {"titlenum_small", 150, 135}}));
    }

    void clearTimeText()
    {
        CDisplay d;
        QImage img = blank(qRgb(0, 0, 0));
        QPainter p(&img);
        d.drawClearTime(&p, 0, 4, 5);
        p.end();

        QImage want = blank(qRgb(0, 0, 0));
        QPainter q(&want);
        q.setPen(Qt::white);
        q.drawText(50, 240, QStringLiteral("Clear Time is 0 h : 4 m : 5 s : "));
        q.drawText(90, 270, QStringLiteral("CONGRATURATION !!"));
        q.end();
        QCOMPARE(img, want);
        // Two empty images would also compare equal, so this makes sure that text really was drawn
        // just above the baseline at y = 240.
        QVERIFY(countNot(img, QRect(50, 225, 190, 16), qRgb(0, 0, 0)) > 50);
    }

    void textLineIsDrawText()
    {
        // A line kept as a picture puts down what drawText would, over a
        // background of many colours, and follows a change of its words or
        // pen at once.
        const QImage ground = expected({{"goldfish1_small", 40, 190}, {"fish2_3_small", 120, 196},
                                        {"title_small", 20, 150}});
        struct Step { const char *text; QRgb pen; };
        // The steps cover a first draw, an unchanged repeat, new words, a new pen colour and a
        // line of spaces only.
        const Step steps[] = {{"You caught 3 fish, Let's try again !!", qRgb(0, 0, 0)},
                              {"You caught 3 fish, Let's try again !!", qRgb(0, 0, 0)},
                              {"You caught 12 fish, Let's try again !!", qRgb(0, 0, 0)},
                              {"You caught 12 fish, Let's try again !!", qRgb(176, 0, 0)},
                              {"   ", qRgb(176, 0, 0)}};
        // One object serves all the steps, so each draw after the first meets whatever the line
        // kept from the step before.
        CTextLine line;
        for (const Step &st : steps) {
            QImage img = ground;
            QPainter p(&img);
            p.setPen(QColor(st.pen));
            line.draw(&p, 25, 200, QLatin1String(st.text));
            p.end();
            QImage want = ground;
            QPainter q(&want);
            q.setPen(QColor(st.pen));
            q.drawText(25, 200, QLatin1String(st.text));
            q.end();
            QCOMPARE(img, want);
        }
    }

    void bestTimesList()
    {
        ScopedWorkDir wd;
        CScoreMng table(QStringLiteral("list.dat"));
        // With this order the shorter time ranks first: 245 comes before 3725, and the 100 added
        // later takes row 1.
        table.SetOrder(false);
        table.RegistHiScore(QStringLiteral("NO"), 245);        // 0 h 4 m 5 s
        table.RegistHiScore(QStringLiteral("BOB   "), 3725);   // 1 h 2 m 5 s
        CDisplay d;
        QString title = QStringLiteral("HARD LEVEL BEST");

        // On a transparent frame the list is exactly its pictures.
        auto draw = [&] {
            QImage img(240, 320, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            QPainter p(&img);
            d.DrawHiScoreList(&p, &table, title);
            return img;
        };
        auto want = [](const QVector<Placed> &pl) {
            QImage img(240, 320, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            QPainter p(&img);
            for (const Placed &x : pl)
                p.drawPixmap(x.x, x.y, picture(x.name));
            return img;
        };
        QVector<Placed> rows;
        // A nullptr stands for a space: nothing is drawn, but the place still counts, so the L at
        // index 5 lies at x = 81.
        const char *caption[] = {"H", "A", "R", "D", nullptr, "L", "E", "V", "E", "L",
                                 nullptr, "B", "E", "S", "T"};
        for (int i = 0; i < 15; ++i)
            if (caption[i])
                rows.append({caption[i], 1 + 16 * i, 10});
        // Appends one line of the table to rows; r counts from 1. For row 1, y is 25, which puts
        // the name at 45, the digits at 40 and the units at 50.
        auto row = [&](int r, QVector<const char *> name, int h, int m, int s) {
            const int y = 25 * r;
            for (int i = 0; i < name.size(); ++i)
                if (name[i])
                    rows.append({name[i], 10 + 16 * i, y + 20});
            const int parts[3] = {h, m, s};
            const char *units[3] = {"hour", "min", "sec"};
            for (int k = 0; k < 3; ++k) {
                int v = parts[k], x = 105 + 50 * k;
                // The body runs before the test so that a value of 0 still gives one digit. For 40
                // seconds the 0 goes to x = 205 and the 4 to 190.
                do {
                    rows.append({DigitNames[v % 10], x, y + 15});
                    v /= 10;
                    x -= 15;
                } while (v);
                rows.append({units[k], 125 + 50 * k, y + 25});
            }
        };
        row(1, {"N", "O"}, 0, 4, 5);
        // The name was registered with trailing spaces, which must leave no mark.
        row(2, {"B", "O", "B", nullptr, nullptr, nullptr}, 1, 2, 5);
        QCOMPARE(draw(), want(rows));

        // A new result shows on the next frame; the caller's title is kept.
        table.RegistHiScore(QStringLiteral("ACE"), 100);
        // The title is passed by pointer, so the drawing could have altered it.
        QCOMPARE(title, QStringLiteral("HARD LEVEL BEST"));
        // row() only appends, so the old layout is dropped and the caption laid again before the
        // new ranking.
        rows.clear();
        for (int i = 0; i < 15; ++i)
            if (caption[i])
                rows.append({caption[i], 1 + 16 * i, 10});
        row(1, {"A", "C", "E"}, 0, 1, 40);
        row(2, {"N", "O"}, 0, 4, 5);
        row(3, {"B", "O", "B"}, 1, 2, 5);
        QCOMPARE(draw(), want(rows));

        // Times from a damaged file draw without indexing outside the digits.
        table.InitHiScore();
        table.RegistHiScore(QStringLiteral("X"), -3725);
        table.RegistHiScore(QStringLiteral("Y"), INT_MAX);
        const QImage damaged = draw();
        // Only asks for something other than transparent pixels around the hours of row 1; the
        // exact digits are not compared.
        QVERIFY(countNot(damaged, QRect(90, 40, 40, 25), 0) > 0);
    }

    void bootScreen()
    {
        CDisplay d;
        QImage img = blank(qRgb(1, 2, 3));
        QPainter p(&img);
        d.DrawBootLogo(&p, 240, 320);
        p.end();
        // The canvas began in another colour, so the white here must come from DrawBootLogo
        // itself. The text is drawn after the logo, with its baseline at y = 140.
        QImage want = expected({{"bootlogo", 25, 100}}, qRgb(255, 255, 255));
        QPainter q(&want);
        q.setPen(Qt::black);
        q.drawText(100, 140, QStringLiteral("PRESENTS"));
        q.end();
        QCOMPARE(img, want);
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
VEMKO_TEST_MAIN(TestDisplay)
#include "tst_display.moc"
