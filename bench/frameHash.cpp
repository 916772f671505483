// Every screen's frames, hashed: run before and after a change to the
// drawing code and compare the outputs; any pixel that moved changes a line.
//
//   frameHash [SEEDS]      default 5 seeds; prints "seed screen frames hash"
//
// Each seed replays the same screens with the same random choices: the
// boot frame, the title, play with the scoop dry and wet, game over, a long
// clear screen (launches, bursts, colour changes), name entry with typing,
// and both best-times screens with six-letter names and times of every
// width (tens and hundreds of hours among them).
#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include "display/fireworks.h"
#include "objects/fish.h"
#include "objects/net.h"
#include "platform/QPEApplication.h"
#include "score/HiScoreReg.h"
#include "score/ScoreMng.h"
#include "score/stopwatch.h"
#include "tests/support/TestGameWidget.h"

namespace {

using S = CGameWidget;

class Run
{
public:
    explicit Run(int seed) : m_seed(seed), m_old(QDir::currentPath()), m_frame(240, 320)
    {
        QDir::setCurrent(m_dir.path());
        m_w = new CTestGameWidget;
        m_w->resize(240, 320);
        m_w->reseed(static_cast<unsigned>(seed));
        m_frame.fill(Qt::black);
    }
    ~Run()
    {
        delete m_w;
        QDir::setCurrent(m_old);
    }

    // Composes n frames and prints their combined hash.
    void frames(const char *screen, int n)
    {
        QCryptographicHash h(QCryptographicHash::Sha1);
        for (int i = 0; i < n; ++i) {
            QPainter p(&m_frame);
            m_w->composeFrame(&p);
            p.end();
            const QImage img = m_frame.toImage().convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < img.height(); ++y)
                h.addData(QByteArrayView(reinterpret_cast<const char *>(img.constScanLine(y)),
                                         img.width() * 4));
        }
        std::printf("%d %-14s %4d %s\n", m_seed, screen, n, h.result().toHex().constData());
    }

    CTestGameWidget &w() { return *m_w; }

private:
    int m_seed;
    QTemporaryDir m_dir;
    QString m_old;
    QPixmap m_frame;
    CTestGameWidget *m_w = nullptr;
};

QString randomName()
{
    // Six letters mostly, some shorter with trailing spaces.
    const int len = std::rand() % 4 == 0 ? 3 + std::rand() % 3 : 6;
    QString name;
    for (int i = 0; i < 6; ++i)
        name += i < len ? QChar(u'A' + std::rand() % 26) : QChar(u' ');
    return name;
}

int randomTime()
{
    static const int scale[] = {59, 3599, 35999, 359999, 3599999};
    return std::rand() % (scale[std::rand() % 5] + 1);
}

void fillTable(CScoreMng *table)
{
    // Emptied first, so that long times rank too.
    table->InitHiScore();
    for (int i = 0; i < 10; ++i)
        table->RegistHiScore(randomName(), randomTime());
}

void runSeed(int seed)
{
    Run run(seed);
    CTestGameWidget &w = run.w();
    run.frames("boot", 1);
    w.setState(S::STATE_TITLE);
    w.setNewGame();
    for (int i = 0; i < S::FishCount; ++i)
        w.fish(i)->setVisible(true);
    run.frames("title", 60);

    w.setState(S::STATE_PLAYING);
    w.net()->init(90, 120, 5000);
    w.initFishSpeed(seed % 2);
    for (int i = 0; i < 20; ++i) {
        w.net()->setPos(60 + 4 * i, 100 + 3 * i);
        run.frames("play_dry", 1);
    }
    w.net()->setinwater(true);
    for (int i = 0; i < 6; ++i) {
        w.net()->setdamage(4000 - 700 * i);
        run.frames("play_wet", 5);
    }
    w.setState(S::STATE_GAME_OVER);
    w.net()->setdamage(0);
    run.frames("game_over", 10);

    w.stopWatch().setInstants(1000, 1000 + seed * 3725);
    for (int i = 0; i < S::FireWorksCount; ++i)
        w.fireWorks(i)->reset();
    w.setState(S::STATE_CLEARED);
    run.frames("cleared", 400);

    w.setState(S::STATE_NAME_ENTRY);
    w.hiScoreReg()->clearNameFiled();
    run.frames("name_entry", 10);
    for (int i = 0; i < 8; ++i) {
        w.hiScoreReg()->OnTap(10 + 40 * (std::rand() % 6), 100 + 30 * (std::rand() % 5));
        run.frames("name_typed", 3);
    }

    fillTable(w.hardScore());
    fillTable(w.easyScore());
    w.setState(S::STATE_HARD_BEST);
    run.frames("hard_best", 30);
    w.setState(S::STATE_EASY_BEST);
    run.frames("easy_best", 30);
    // A table that changes while shown.
    for (int i = 0; i < 5; ++i) {
        w.easyScore()->RegistHiScore(randomName(), randomTime() % 600);
        run.frames("easy_changed", 2);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The clear screen's fireworks play their sounds: not here.
    qputenv("VEMKO_SOUND", "none");
    int qtArgc = 1;
    QPEApplication app(qtArgc, argv, QPEApplication::GuiClient);
    const int seeds = argc > 1 ? std::atoi(argv[1]) : 5;
    for (int seed = 1; seed <= seeds; ++seed)
        runSeed(seed);
    return 0;
}
