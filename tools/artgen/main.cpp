// artgen: draws every picture of the game and the desktop icon.
//
//   artgen [images-folder] [icons-folder] [--sheet proof.png] [--report]
//          [--fonts folder]
//
// The images folder defaults to the project's images/, the icons folder to
// dist/icons beside the images folder. Output is the same, byte for byte, on
// every run and on every x86-64 processor (see README.md).
#include "Canvas.h"
#include "Fish.h"
#include "Icons.h"
#include "Labels.h"
#include "Lettering.h"
#include "Scoop.h"
#include "Sheet.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

// Exits 1 if a font is missing, the images folder cannot be made or any write failed, otherwise 0.
int main(int argc, char **argv)
{
    // Qt needs a live application object before it can load fonts or paint text, so this precedes
    // all drawing.
    QGuiApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Draws every picture of the game."));
    cli.addHelpOption();
    cli.addPositionalArgument(QStringLiteral("images"), QStringLiteral("Folder for the game's pictures."));
    cli.addPositionalArgument(QStringLiteral("icons"), QStringLiteral("Folder for the hicolor icon tree."));
    const QCommandLineOption sheetOpt(QStringLiteral("sheet"), QStringLiteral("Also write a proof sheet."),
                                      QStringLiteral("file"));
    const QCommandLineOption reportOpt(QStringLiteral("report"), QStringLiteral("Print how each fish frame is placed."));
    const QCommandLineOption fontsOpt(QStringLiteral("fonts"),
                                      QStringLiteral("Folder of the DejaVu font files (default: Debian's)."),
                                      QStringLiteral("folder"));
    cli.addOption(sheetOpt);
    cli.addOption(reportOpt);
    cli.addOption(fontsOpt);
    // On --help or an unknown option this call ends the program itself, so nothing below it runs.
    cli.process(app);

    QTextStream err(stderr);
    // The folder has to be set before fontProblems() is asked, or the check would not take --fonts
    // into account.
    if (cli.isSet(fontsOpt))
        labels::setFontFolder(cli.value(fontsOpt));
    // Without its fonts the lettered pictures would come out blank.
    const QStringList fontProblems = labels::fontProblems();
    if (!fontProblems.isEmpty()) {
        for (const QString &line : fontProblems)
            err << "artgen: " << line << "\n";
        err << "artgen: no picture was written\n";
        return 1;
    }
    const QStringList args = cli.positionalArguments();
    const QString imagesDir = QDir::cleanPath(args.value(0, QStringLiteral(ARTGEN_SOURCE_DIR "/../../images")));
    // The default hangs on imagesDir, so giving only the first argument moves both trees:
    // out/images puts the icons in out/dist/icons.
    const QString iconsDir = QDir::cleanPath(args.value(1, imagesDir + QStringLiteral("/../dist/icons")));

    QStringList report;
    QList<art::Picture> pics;
    // Both fish calls share one report list; it is passed on every run but printed only with
    // --report.
    pics += fish::frames(fish::Goldfish, &report);
    pics += fish::frames(fish::BlackFish, &report);
    pics += lettering::titlePictures();
    pics += scoop::pictures();
    pics += icons::fishList();
    pics += labels::pictures();
    pics += lettering::glyphs();

    // mkpath() also succeeds when the folder already exists. Failure here ends the run, whereas a
    // failed picture below is only counted and the rest are still tried.
    if (!QDir().mkpath(imagesDir)) {
        err << "cannot create " << imagesDir << "\n";
        return 1;
    }
    int failures = 0;
    for (const art::Picture &p : pics) {
        const QString path = imagesDir + QLatin1Char('/') + p.name + QStringLiteral(".png");
        if (!art::savePng(p.image, path)) {
            err << "cannot write " << path << "\n";
            ++failures;
        }
    }
    // These icons stay out of pics and so off the proof sheet. The folder follows the image's
    // width alone: 48 pixels gives hicolor/48x48/apps, as arg() fills both %1 marks.
    for (const art::Picture &p : icons::appIcons()) {
        const QString dir = iconsDir + QStringLiteral("/hicolor/%1x%1/apps").arg(p.image.width());
        const QString path = dir + QStringLiteral("/vemko2.png");
        if (!QDir().mkpath(dir) || !art::savePng(p.image, path)) {
            err << "cannot write " << path << "\n";
            ++failures;
        }
    }
    // Built from the pictures in memory, so an earlier failed write does not leave a gap in the
    // sheet.
    if (cli.isSet(sheetOpt)) {
        const QString path = cli.value(sheetOpt);
        if (!art::savePng(sheet::contactSheet(pics), path)) {
            err << "cannot write " << path << "\n";
            ++failures;
        }
    }
    if (cli.isSet(reportOpt))
        for (const QString &line : report)
            err << line << "\n";
    return failures ? 1 : 0;
}
