// The easy / hard buttons of the title screen.
#include <QPainter>

#include "display/levelSelector.h"
#include "score/button.h"
#include "testsupport.h"

class TestLevelSelector : public QObject
{
    Q_OBJECT

private slots:
    void startsOnEasy()
    {
        CLevelSelector s;
        QVERIFY(!s.IsHardSelected());
        QCOMPARE(s.easyButton()->GetImage(), s.levelImage(2)); // easy_small
        QCOMPARE(s.hardButton()->GetImage(), s.levelImage(1)); // hardoff_small
        QCOMPARE(s.levelImage(0)->size(), QSize(43, 20));
        QCOMPARE(s.levelImage(3)->size(), QSize(42, 22));
    }

    void tapsSelectWithoutToggling()
    {
        struct Tap { int x, y; bool hardAfter; };
        const Tap taps[] = {
            {174, 215, false}, // just right of Hard
            {120, 215, false}, // between the buttons
            {130, 210, true},  // Hard's corner
            {130, 210, true},  // again: stays hard
            {173, 230, true},  // Hard's far corner
            {100, 249, true},  // the start button is not a level
            {112, 232, false}, // Easy's far corner
            {70, 210, false},  // Easy again: stays easy
        };
        CLevelSelector s;
        for (const Tap &t : taps) {
            s.ClickLevel(t.x, t.y);
            QCOMPARE(s.IsHardSelected(), t.hardAfter);
            // The pictures always match the choice.
            QCOMPARE(s.hardButton()->GetImage(), s.levelImage(t.hardAfter ? 0 : 1));
            QCOMPARE(s.easyButton()->GetImage(), s.levelImage(t.hardAfter ? 3 : 2));
        }
    }

    void drawsBothButtons()
    {
        CLevelSelector s;
        s.changeLevel();
        QImage img(240, 320, QImage::Format_ARGB32_Premultiplied);
        img.fill(qRgb(160, 192, 255));
        QPainter p(&img);
        s.Draw(&p);
        p.end();
        QImage want(240, 320, QImage::Format_ARGB32_Premultiplied);
        want.fill(qRgb(160, 192, 255));
        QPainter q(&want);
        q.drawPixmap(130, 210, *s.levelImage(0));
        q.drawPixmap(70, 210, *s.levelImage(3));
        q.end();
        QCOMPARE(img, want);
    }
};

VEMKO_TEST_MAIN(TestLevelSelector)
#include "tst_levelselector.moc"
