// The best-times list over a real frame: what CDisplay draws must be the
// very frame that drawing each of its pictures onto that frame gives, also
// where two of them overlap (a sixth letter against the hours digits) and
// over fish or any other background.
#include <QPainter>
#include <QPixmap>

#include "display/Display.h"
#include "platform/Resource.h"
#include "score/ScoreMng.h"
#include "testsupport.h"

namespace {

QPixmap picture(const QString &name)
{
    QPixmap pm;
    Resource::loadPixmap(pm, name);
    return pm;
}

struct Row
{
    QString name;
    int time;
};

// Each picture of the list drawn straight onto the frame, at the places the
// list's layout gives.
void drawEachPicture(QPainter &p, const QString &title, const QVector<Row> &rows)
{
    auto text = [&](const QString &s, int x, int y) {
        for (int i = 0; i < s.size(); ++i)
            if (s.at(i) >= QLatin1Char('A') && s.at(i) <= QLatin1Char('Z'))
                p.drawPixmap(x + 16 * i, y, picture(s.mid(i, 1)));
    };
    const char *const units[3] = {"hour", "min", "sec"};
    text(title, 1, 10);
    for (int r = 1; r <= rows.size(); ++r) {
        const int y = 25 * r;
        const int t = rows[r - 1].time;
        const int parts[3] = {t / 3600, (t / 60) % 60, t % 60};
        text(rows[r - 1].name, 10, y + 20);
        for (int k = 0; k < 3; ++k) {
            int v = parts[k], x = 105 + 50 * k;
            do {
                p.drawPixmap(x, y + 15, picture(QStringLiteral("num%1").arg(v % 10)));
                v /= 10;
                x -= 15;
            } while (v);
            p.drawPixmap(125 + 50 * k, y + 25, picture(QLatin1String(units[k])));
        }
    }
}

// The pond with fish lying under the names and times.
QPixmap pondWithFish()
{
    QPixmap frame(240, 320);
    frame.fill(QColor(160, 192, 255));
    QPainter p(&frame);
    const QStringList fish = {QStringLiteral("goldfish3_small"), QStringLiteral("fish2_5_small"),
                              QStringLiteral("goldfish7_small"), QStringLiteral("fish2_2_small")};
    for (int i = 0; i < 24; ++i)
        p.drawPixmap(8 + (i * 37) % 210, 30 + (i * 53) % 250, picture(fish[i % fish.size()]));
    return frame;
}

QPixmap noise()
{
    QImage img(240, 320, QImage::Format_RGB32);
    quint32 s = 12345;
    for (int y = 0; y < img.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            s = s * 1664525u + 1013904223u;
            line[x] = 0xff000000u | (s >> 8);
        }
    }
    return QPixmap::fromImage(img);
}

// Ten rows whose sixth letters run from 'first' through the alphabet, with
// hours of two and three digits so that the digits reach under the names.
QVector<Row> sixLetterRows(int first)
{
    QVector<Row> rows;
    for (int i = 0; i < 10; ++i) {
        const QChar sixth(u'A' + (first + i) % 26);
        const int hours = i % 3 == 2 ? 100 + 37 * i : 10 + 9 * i;
        rows.append({QStringLiteral("QWERT") + sixth, hours * 3600 + 60 * i + 7 * i});
    }
    return rows;
}

} // namespace

class TestBestList : public QObject
{
    Q_OBJECT

private slots:
    void sameAsEachPictureOnTheFrame_data()
    {
        QTest::addColumn<int>("background");
        QTest::addColumn<int>("firstSixth");
        for (int first = 0; first < 26; first += 10) {
            QTest::addRow("pond with fish, sixth letters from %c", 'A' + first) << 0 << first;
            QTest::addRow("noise, sixth letters from %c", 'A' + first) << 1 << first;
        }
    }

    void sameAsEachPictureOnTheFrame()
    {
        QFETCH(int, background);
        QFETCH(int, firstSixth);
        ScopedWorkDir wd;
        const QVector<Row> rows = sixLetterRows(firstSixth);
        CScoreMng table(QStringLiteral("list.dat"));
        table.SetOrder(false);
        for (const Row &r : rows)
            table.RegistHiScore(r.name, r.time);
        QVector<Row> ranked;
        for (int r = 1; r <= 10; ++r) {
            Row row;
            QVERIFY(table.GetHiScore(r, &row.name, &row.time));
            ranked.append(row);
        }
        const QPixmap under = background == 0 ? pondWithFish() : noise();
        QString title = QStringLiteral("EASY LEVEL BEST");

        QPixmap want = under;
        {
            QPainter p(&want);
            drawEachPicture(p, title, ranked);
        }
        CDisplay d;
        QPixmap got = under;
        for (int frame = 0; frame < 2; ++frame) { // laid out, then kept
            got = under;
            QPainter p(&got);
            d.DrawHiScoreList(&p, &table, title);
        }
        QCOMPARE(got.toImage(), want.toImage());

        // The rows really do overlap: the list drawn on a clear picture
        // first and laid over the frame afterwards comes out different.
        QImage alone(240, 320, QImage::Format_ARGB32_Premultiplied);
        alone.fill(Qt::transparent);
        {
            QPainter p(&alone);
            drawEachPicture(p, title, ranked);
        }
        QPixmap twoStep = under;
        {
            QPainter p(&twoStep);
            p.drawImage(0, 0, alone);
        }
        QVERIFY(twoStep.toImage() != want.toImage());
    }

    void sameThroughAnyPainter_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("moved by whole pixels") << 0;
        QTest::newRow("moved by half a pixel") << 1;
        QTest::newRow("scaled") << 2;
        QTest::newRow("source mode") << 3;
    }

    void sameThroughAnyPainter()
    {
        // A painter that is not the frame's plain one still gets what the
        // pictures drawn one by one through it give.
        QFETCH(int, kind);
        ScopedWorkDir wd;
        const QVector<Row> rows = sixLetterRows(5);
        CScoreMng table(QStringLiteral("list.dat"));
        table.SetOrder(false);
        table.InitHiScore();
        for (const Row &r : rows)
            table.RegistHiScore(r.name, r.time);
        QVector<Row> ranked;
        for (int r = 1; r <= 10; ++r) {
            Row row;
            if (table.GetHiScore(r, &row.name, &row.time))
                ranked.append(row);
        }
        QString title = QStringLiteral("HARD LEVEL BEST");
        auto setUp = [kind](QPainter &p) {
            switch (kind) {
            case 0: p.translate(7, -3); break;
            case 1: p.translate(0.5, 0.5); break;
            case 2: p.scale(1.5, 1.5); break;
            default: p.setCompositionMode(QPainter::CompositionMode_Source); break;
            }
        };
        const QPixmap under = noise();
        QPixmap want = under;
        {
            QPainter p(&want);
            setUp(p);
            drawEachPicture(p, title, ranked);
        }
        CDisplay d;
        QPixmap got = under;
        {
            QPainter p(&got);
            setUp(p);
            d.DrawHiScoreList(&p, &table, title);
        }
        QCOMPARE(got.toImage(), want.toImage());
    }

    void followsTheTable()
    {
        // A table that changes while shown: the next frame shows the change.
        ScopedWorkDir wd;
        CScoreMng table(QStringLiteral("list.dat"));
        table.SetOrder(false);
        const QPixmap under = noise();
        QString title = QStringLiteral("HARD LEVEL BEST");
        CDisplay d;
        QVector<Row> rows;
        const Row added[] = {{QStringLiteral("ZZZZZZ"), 40000}, {QStringLiteral("MOLLY "), 59},
                             {QStringLiteral("ABCDEX"), 360000}};
        for (const Row &row : added) {
            table.RegistHiScore(row.name, row.time);
            rows.clear();
            for (int r = 1; r <= 10; ++r) {
                Row x;
                if (table.GetHiScore(r, &x.name, &x.time))
                    rows.append(x);
            }
            QPixmap want = under;
            {
                QPainter p(&want);
                drawEachPicture(p, title, rows);
            }
            QPixmap got = under;
            {
                QPainter p(&got);
                d.DrawHiScoreList(&p, &table, title);
            }
            QCOMPARE(got.toImage(), want.toImage());
        }
    }
};

VEMKO_TEST_MAIN(TestBestList)
#include "tst_bestlist.moc"
