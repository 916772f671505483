// Random play for a long time: presses, drags, releases and ticks at random
// points on every screen, with the invariants checked after every event.
//
// VEMKO_SOAK_EVENTS sets the number of events (default 100000) and
// VEMKO_SOAK_SEED the seed (default printed at the start), so that a failing
// run can be replayed exactly.
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QtEndian>

#include <cstdlib>
#include <random>

#include "objects/HitArea.h"
#include "objects/fish.h"
#include "objects/net.h"
#include "score/ScoreMng.h"
#include "tests/support/TestGameWidget.h"
#include "tests/support/stylus.h"
#include "testsupport.h"

namespace {

using S = CGameWidget;

constexpr int StateCount = 9;
constexpr int FishCount = CGameWidget::FishCount;
// A new widget over the same directory now and then, so that the tables
// also come back from the files the run has written.
constexpr long RestartEvery = 10000;

const QString EasyFile = QStringLiteral(".vemko/vemkoeasy.dat");
const QString HardFile = QStringLiteral(".vemko/vemkohard.dat");

const char *const StateNames[StateCount] = {
    "boot", "title", "start pressed", "playing", "game over",
    "cleared", "name entry", "hard best", "easy best"};

long envNumber(const char *name, long fallback)
{
    bool ok = false;
    const long v = qEnvironmentVariable(name).toLong(&ok);
    return ok && v > 0 ? v : fallback;
}

using stylus::send;

struct Row {
    QString name;
    int score;
};

// The table as the caller sees it; fewer than ten rows when a rank is empty.
QList<Row> rowsOf(CScoreMng *table)
{
    QList<Row> rows;
    for (int r = 1; r <= CScoreMng::MaxRank; ++r) {
        Row row;
        if (!table->GetHiScore(r, &row.name, &row.score))
            break;
        rows << row;
    }
    return rows;
}

QString checkTable(const char *level, CScoreMng *table)
{
    const QList<Row> rows = rowsOf(table);
    if (rows.size() != CScoreMng::MaxRank)
        return QStringLiteral("%1 table holds %2 rows").arg(level).arg(rows.size());
    for (int i = 1; i < rows.size(); ++i) {
        if (rows[i].score < rows[i - 1].score)
            return QStringLiteral("%1 table out of order at rank %2").arg(level).arg(i + 1);
    }
    return QString();
}

// A file on disk must be a whole table, version 1, lowest time first, and
// the very table in memory: the two only change together, at a save.
QString checkFile(const QString &path, CScoreMng *table)
{
    QFile f(path);
    if (!f.exists())
        return QString();
    if (!f.open(QIODevice::ReadOnly))
        return path + QStringLiteral(" cannot be read");
    const QByteArray data = f.readAll();
    if (data.size() != CScoreMng::FileBytes)
        return path + QStringLiteral(" is %1 bytes").arg(data.size());
    if (qFromLittleEndian<qint32>(data.constData()) != 1)
        return path + QStringLiteral(" has a wrong version");
    const QList<Row> rows = rowsOf(table);
    int previous = INT_MIN;
    for (int i = 0; i < CScoreMng::MaxRank; ++i) {
        const char *record = data.constData() + 4 + i * CScoreMng::RecordBytes;
        const int score = qFromLittleEndian<qint32>(record + CScoreMng::NameBytes);
        if (score < previous)
            return path + QStringLiteral(" out of order at rank %1").arg(i + 1);
        previous = score;
        if (record[CScoreMng::NameBytes - 1] != 0)
            return path + QStringLiteral(" has no end to name %1").arg(i + 1);
        const QString name = QString::fromLatin1(record);
        if (i >= rows.size() || rows[i].name != name || rows[i].score != score)
            return path + QStringLiteral(" differs from the table at rank %1").arg(i + 1);
    }
    return QString();
}

QString checkInvariants(CTestGameWidget &w)
{
    const int state = w.state();
    if (state < 0 || state >= StateCount)
        return QStringLiteral("state %1").arg(state);
    const int rest = w.restFish();
    if (rest < 0 || rest > FishCount)
        return QStringLiteral("%1 fish left").arg(rest);
    int visible = 0;
    for (int i = 0; i < FishCount; ++i)
        visible += w.fish(i)->getVisible() ? 1 : 0;
    if (visible != rest)
        return QStringLiteral("%1 fish left but %2 visible").arg(rest).arg(visible);
    const int strength = w.net()->getdamage();
    if (strength < 0 || strength > w.net()->getMaxDamage())
        return QStringLiteral("strength %1 of %2").arg(strength).arg(w.net()->getMaxDamage());
    QString err = checkTable("easy", w.easyScore());
    if (err.isEmpty())
        err = checkTable("hard", w.hardScore());
    if (err.isEmpty())
        err = checkFile(EasyFile, w.easyScore());
    if (err.isEmpty())
        err = checkFile(HardFile, w.hardScore());
    return err;
}

// Drives one widget with random stylus events and ticks. The driver knows
// the screens a little, so that every one of them comes up often: it aims
// some presses at the buttons of the screen at hand, lets the game idle now
// and then so the attract cycle runs, and in half of the rounds lends the
// player a hand, as a good player would be, so that rounds are won.
class Driver
{
public:
    explicit Driver(unsigned int seed) : m_rng(seed) {}

    int below(int n) { return static_cast<int>(m_rng() % static_cast<unsigned int>(n)); }
    bool chance(int percent) { return below(100) < percent; }

    void event(CTestGameWidget &w)
    {
        if (m_idle > 0) {
            --m_idle;
            tick(w);
            return;
        }
        if (below(1500) == 0) {
            m_idle = 150 + below(350); // the stylus put down for a while
            tick(w);
            return;
        }
        const int kind = below(100);
        if (kind < 30) {
            tick(w);
        } else if (kind < 55) {
            QPoint p = pressPoint(w.state());
            send(w, QEvent::MouseButtonPress, p.x(), p.y());
        } else if (kind < 80) {
            if (w.state() == S::STATE_PLAYING && m_helping)
                help(w);
            const QPoint p = anyPoint();
            send(w, QEvent::MouseButtonRelease, p.x(), p.y());
        } else {
            const QPoint p = anyPoint();
            send(w, QEvent::MouseMove, p.x(), p.y());
        }
    }

    // A round has just begun: decide whether this one gets help.
    void roundStarted() { m_helping = chance(50); }

    // The clock is the calendar's; a staged clear time keeps a run
    // repeatable and spreads the times over ranking and non-ranking ones.
    int clearTime() { return below(400); }

private:
    void tick(CTestGameWidget &w)
    {
        w.timerTick();
        QPainter p(&m_frame);
        w.composeFrame(&p);
    }

    QPoint anyPoint() { return QPoint(below(281) - 20, below(361) - 20); }

    QPoint pressPoint(S::GAME_STATE state)
    {
        if (chance(40))
            return anyPoint();
        switch (state) {
        case S::STATE_TITLE:
            switch (below(3)) {
            case 0: return QPoint(80 + below(83), 240 + below(19)); // start
            case 1: return QPoint(70 + below(43), 210 + below(23)); // easy
            default: return QPoint(130 + below(44), 210 + below(21)); // hard
            }
        case S::STATE_NAME_ENTRY: {
            if (chance(12))
                return QPoint((chance(50) ? 100 : 124) + below(16), 265 + below(16)); // OK
            if (chance(15))
                return QPoint(80 + 30 * below(3) + below(16), 240 + below(16)); // arrows, DEL
            const int i = below(26);
            return QPoint(10 + 40 * (i % 6) + below(16), 100 + 30 * (i / 6) + below(16));
        }
        default:
            return anyPoint();
        }
    }

    // Before a dip, usually clears the water under the scoop; before a
    // lift, brings a few fish wholly over it.
    void help(CTestGameWidget &w)
    {
        Cnet *net = w.net();
        const int nx = net->getPosX();
        const int ny = net->getPosY();
        CHitArea area = net->GetHitArea();
        if (!net->isInWater()) {
            if (!chance(85))
                return;
            for (int i = 0; i < FishCount; ++i) {
                CFish *f = w.fish(i);
                if (f->getVisible() && f->checkUpperNet(&area) != CHitArea::HIT_OUTSIDE)
                    f->setRealPos(nx < 120 ? 200 : 10, f->getRealY());
            }
            return;
        }
        if (nx < 15 || nx > 190 || ny < 15 || ny > 240)
            return;
        int wanted = 2 + below(5);
        for (int i = 0; i < FishCount && wanted > 0; ++i) {
            CFish *f = w.fish(i);
            if (!f->getVisible())
                continue;
            // A goldfish heading right lies at (17, 6)..(28, 14) of its
            // picture, well inside the 37 x 38 scoop from here.
            w.putGoldfish(i, nx - 10, ny);
            --wanted;
        }
    }

    std::mt19937 m_rng;
    QImage m_frame{240, 320, QImage::Format_ARGB32_Premultiplied};
    int m_idle = 0;
    bool m_helping = false;
};

} // namespace

class TestSoak : public QObject
{
    Q_OBJECT

private slots:
    void randomPlayKeepsEveryInvariant()
    {
        const long events = envNumber("VEMKO_SOAK_EVENTS", 100000);
        const unsigned int seed =
            static_cast<unsigned int>(envNumber("VEMKO_SOAK_SEED", 20240611));
        qInfo("soak: %ld events, seed %u (VEMKO_SOAK_EVENTS, VEMKO_SOAK_SEED)", events, seed);

        ScopedWorkDir wd;
        Driver driver(seed);
        long visits[StateCount] = {};
        long saves[2] = {};
        long restarts = 0;

        CTestGameWidget *w = nullptr;
        long n = 0;
        while (n < events) {
            delete w;
            // Sometimes start over from the defaults, so that times keep
            // ranking in a long run.
            if (restarts > 0 && driver.chance(30))
                QFile::remove(EasyFile);
            if (restarts > 0 && driver.chance(30))
                QFile::remove(HardFile);
            w = new CTestGameWidget;
            w->resize(240, 320);
            // The widget seeds the C generator with the clock and places its
            // fish with it; a repeatable run places them from its own seed.
            w->reseed(seed + static_cast<unsigned int>(restarts));
            QString err = checkInvariants(*w);
            if (!err.isEmpty())
                QFAIL(qPrintable(QStringLiteral("after start %1: ").arg(restarts) + err));
            if (restarts == 0) {
                ++visits[S::STATE_BOOT_LOGO];
            } else {
                // The boot logo has been seen once; two seconds of it per
                // restart would only slow the run down.
                w->setState(S::STATE_TITLE);
            }

            const long end = qMin(events, n + RestartEvery);
            for (; n < end; ++n) {
                // Leave the boot screen after a first stretch, whatever the
                // clock says, so that the rest of the run does not depend
                // on the machine's speed.
                if (restarts == 0 && n == 400 && w->state() == S::STATE_BOOT_LOGO)
                    w->setState(S::STATE_TITLE);
                const S::GAME_STATE before = w->state();
                driver.event(*w);
                const S::GAME_STATE after = w->state();
                if (after != before) {
                    if (after >= 0 && after < StateCount)
                        ++visits[after];
                    if (after == S::STATE_START_PRESSED)
                        driver.roundStarted();
                    if (after == S::STATE_CLEARED)
                        w->stopWatch().setInstants(0, driver.clearTime());
                    if (before == S::STATE_NAME_ENTRY) {
                        ++saves[w->isEasy() ? 0 : 1];
                        if (!QFile::exists(w->isEasy() ? EasyFile : HardFile))
                            QFAIL(qPrintable(QStringLiteral("event %1: no file after a save").arg(n)));
                    }
                }
                err = checkInvariants(*w);
                if (!err.isEmpty())
                    QFAIL(qPrintable(QStringLiteral("event %1 (seed %2), state %3 -> %4: ")
                                         .arg(n).arg(seed).arg(int(before)).arg(int(after))
                                     + err));
            }
            ++restarts;
        }
        delete w;

        QString summary;
        for (int s = 0; s < StateCount; ++s)
            summary += QStringLiteral("%1 %2, ").arg(StateNames[s]).arg(visits[s]);
        qInfo("soak: visits: %s saves easy %ld, hard %ld, widgets %ld", qPrintable(summary),
              saves[0], saves[1], restarts);

        // The run proves something only if it went everywhere.
        for (int s = 0; s < StateCount; ++s)
            QVERIFY2(visits[s] > 0, StateNames[s]);
        QVERIFY(saves[0] > 0);
        QVERIFY(saves[1] > 0);
    }
};

VEMKO_TEST_MAIN(TestSoak)
#include "soak_game.moc"
