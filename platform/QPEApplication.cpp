#include "platform/QPEApplication.h"

#include <QFile>
#include <QFont>
#include <QWidget>

#include <fontconfig/fontconfig.h>

namespace {
// The game draws in one face only. Qt lists every font of the machine the
// first time it draws text, which is most of the cost of the boot screen's
// one word; a font configuration holding only the DejaVu folder (with the
// system's rendering rules, so the glyphs come out the same) makes that
// list short. Where the face is not in Debian's folder, or someone chose a
// configuration of their own, the system's stays in force.
void useHandheldFontsOnly()
{
    static const char folder[] = "/usr/share/fonts/truetype/dejavu";
    if (qEnvironmentVariableIsSet("FONTCONFIG_FILE") || qEnvironmentVariableIsSet("FONTCONFIG_PATH")
        || !QFile::exists(QLatin1String(folder) + QLatin1String("/DejaVuSans.ttf")))
        return;
    static const char config[] =
        "<?xml version=\"1.0\"?>\n<fontconfig>\n"
        "<dir>/usr/share/fonts/truetype/dejavu</dir>\n"
        "<cachedir>/var/cache/fontconfig</cachedir>\n"
        "<cachedir prefix=\"xdg\">fontconfig</cachedir>\n"
        "<include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n"
        "</fontconfig>\n";
    FcConfig *c = FcConfigCreate();
    if (!c)
        return;
    if (FcConfigParseAndLoadFromMemory(c, reinterpret_cast<const FcChar8 *>(config), FcFalse)
        && FcConfigBuildFonts(c)) {
        FcFontSet *fonts = FcConfigGetFonts(c, FcSetSystem);
        if (fonts && fonts->nfont > 0)
            FcConfigSetCurrent(c);
    }
    FcConfigDestroy(c); // the current configuration keeps its own reference
}

} // namespace

QPEApplication::QPEApplication(int &argc, char **argv, Type /*type: always a GUI client here*/)
    : QApplication(argc, argv)
{
    // The player's settings (window size, sound switch) go to
    // ~/.config/vemko2/vemko2.conf through a plain QSettings.
    setOrganizationName(QStringLiteral("vemko2"));
    setApplicationName(QStringLiteral("vemko2"));
    useHandheldFontsOnly();
    setFont(handheldFont());
    m_bWayland = platformName().startsWith(QLatin1String("wayland"));
}

QFont QPEApplication::handheldFont()
{
    // A small sans face: the longest line of the game ("You caught 15 fish,
    // Let's try again !!" from x 25) must end inside the 240-pixel frame.
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(11);
    return f;
}

void QPEApplication::setMainWidget(QWidget *w)
{
    // Any size the desktop gives (maximised, tiled, fullscreen, dragged)
    // is taken as it comes, never argued with: the game scales its frame
    // to it. Only less than the handheld's screen is not offered.
    if (w)
        w->setMinimumSize(ScreenWidth, ScreenHeight);
}

void QPEApplication::setInputMethodHint(QWidget *w, InputMethodHint hint)
{
    if (!w)
        return;
    w->setAttribute(Qt::WA_InputMethodEnabled, hint != AlwaysOff);
}
