// libFuzzer target: any bytes as a score file. The table is loaded as the
// game does it (defaults merged in on failure), drawn as the best-times
// screen, given one more result and saved; the saved file must then be a
// whole table that loads back to exactly the table in memory.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "display/Display.h"
#include "game/DefaultResults.h"
#include "score/ScoreMng.h"

namespace {

struct Context {
    QGuiApplication *app = nullptr;
    QTemporaryDir *dir = nullptr;
    CDisplay *display = nullptr;
    QImage *frame = nullptr;
    QString path;
};

Context &context()
{
    static Context c;
    if (c.app)
        return c;
    static int argc = 1;
    static char name[] = "fuzz_scorefile";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    c.app = new QGuiApplication(argc, argv);
    // Memory-backed when possible: every save ends in an fsync.
    const QString base = QDir(QStringLiteral("/dev/shm")).exists()
        ? QStringLiteral("/dev/shm") : QDir::tempPath();
    c.dir = new QTemporaryDir(base + QStringLiteral("/vemko-fuzz-XXXXXX"));
    if (!c.dir->isValid())
        abort();
    QDir(c.dir->path()).mkdir(QStringLiteral(".vemko"));
    c.path = c.dir->filePath(QStringLiteral(".vemko/vemkoeasy.dat"));
    c.display = new CDisplay;
    c.frame = new QImage(240, 320, QImage::Format_ARGB32_Premultiplied);
    return c;
}

void check(bool ok, const char *what)
{
    if (!ok) {
        fprintf(stderr, "fuzz_scorefile: %s\n", what);
        abort();
    }
}

void loadLikeTheGame(CScoreMng &table)
{
    table.SetOrder(false);
    if (!table.DownLoadHiScore()) {
        for (const DefaultResult &r : DefaultResults)
            table.RegistHiScore(QString::fromLatin1(r.name), r.score);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Context &c = context();
    {
        QFile f(c.path);
        check(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the input");
        f.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    }

    CScoreMng table(c.path);
    loadLikeTheGame(table);

    {
        QPainter p(c.frame);
        QString caption = QStringLiteral("EASY LEVEL BEST");
        c.display->DrawHiScoreList(&p, &table, caption);
    }

    // One more result, its time taken from the input's last bytes.
    int32_t time = 0;
    if (size >= 4)
        memcpy(&time, data + size - 4, 4);
    if (table.IsRankIn(time))
        table.RegistHiScore(QStringLiteral("FUZZ  "), time);
    check(table.SaveHiScore(), "save failed");

    QFile saved(c.path);
    check(saved.size() == CScoreMng::FileBytes, "saved file is not a whole table");
    CScoreMng again(c.path);
    again.SetOrder(false);
    check(again.DownLoadHiScore(), "saved file does not load");
    for (int r = 1; r <= CScoreMng::MaxRank; ++r) {
        QString n1, n2;
        int s1 = 0, s2 = 0;
        check(table.GetHiScore(r, &n1, &s1), "table lost a row");
        check(again.GetHiScore(r, &n2, &s2), "reloaded table lost a row");
        check(n1 == n2 && s1 == s2, "reloaded table differs");
        if (r > 1)
            check(table.GetHiScore(r - 1) <= s1, "table out of order");
    }
    return 0;
}
