#include "platform/QPEApplication.h"

#include <QEvent>
#include <QFile>
#include <QFont>
#include <QMainWindow>
#include <QWidget>
#include <QWindow>

#include <fontconfig/fontconfig.h>

namespace {
// Weston drops an unmaximise request that comes before the first frame at
// the maximised size, so the request is made once that frame is out, and
// repeated a few times for a compositor that is slow to answer.
constexpr int UnmaximizeDelayMs = 50;
constexpr int UnmaximizeTries = 5;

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
    m_UnmaximizeTimer.setSingleShot(true);
    m_UnmaximizeTimer.setInterval(UnmaximizeDelayMs);
    QObject::connect(&m_UnmaximizeTimer, &QTimer::timeout, this, [this] { askUnmaximized(); });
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
    if (m_mainWidget)
        m_mainWidget->removeEventFilter(this);
    if (m_mainWindow)
        m_mainWindow->removeEventFilter(this);
    m_mainWidget = w;
    m_mainWindow = nullptr;
    m_bSystemMaximized = false;
    if (!w)
        return;
    const QSize screen(ScreenWidth, ScreenHeight);
    if (m_bWayland) {
        // A Wayland compositor may maximise any window, and then ends the
        // connection of one whose size differs from the one it gave. So
        // the window may grow, only the game inside keeps the handheld's
        // screen, and the window is asked back to that size at once.
        if (auto *mw = qobject_cast<QMainWindow *>(w); mw && mw->centralWidget())
            mw->centralWidget()->setFixedSize(screen);
        w->setMinimumSize(screen);
        w->resize(screen);
    } else {
        // The platform allows the handheld's screen and nothing more: a
        // desktop must not stretch the game over the monitor.
        w->setFixedSize(screen);
    }
    w->installEventFilter(this);
    watchWindow();
}

void QPEApplication::setInputMethodHint(QWidget *w, InputMethodHint hint)
{
    if (!w)
        return;
    w->setAttribute(Qt::WA_InputMethodEnabled, hint != AlwaysOff);
}

void QPEApplication::watchWindow()
{
    if (!m_bWayland || m_mainWindow || !m_mainWidget || !m_mainWidget->windowHandle())
        return;
    m_mainWindow = m_mainWidget->windowHandle();
    m_mainWindow->installEventFilter(this);
}

// Back to the handheld's size, unless the compositor holds the window
// maximised; run from the event loop, after the events of one configure.
void QPEApplication::keepScreenSize()
{
    m_bKeepPending = false;
    QWidget *w = m_mainWidget;
    const QSize screen(ScreenWidth, ScreenHeight);
    if (w && !m_bSystemMaximized && w->size() != screen)
        w->resize(screen);
}

void QPEApplication::askUnmaximized()
{
    if (!m_mainWindow || !m_bSystemMaximized)
        return;
    m_mainWindow->setWindowStates(m_mainWindow->windowStates() & ~Qt::WindowMaximized);
    if (++m_nUnmaximizeTries < UnmaximizeTries)
        m_UnmaximizeTimer.start();
}

bool QPEApplication::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_mainWidget) {
        QWidget *w = m_mainWidget;
        switch (event->type()) {
        case QEvent::WindowStateChange:
            // "Maximised" means the whole handheld screen, which the window
            // already is; a desktop must not maximise it further.
            if (w->windowState() & Qt::WindowMaximized)
                w->setWindowState(w->windowState() & ~Qt::WindowMaximized);
            break;
        case QEvent::Show:
            watchWindow();
            break;
        case QEvent::Resize:
            if (m_bWayland && !m_bKeepPending) {
                m_bKeepPending = true;
                QMetaObject::invokeMethod(this, [this] { keepScreenSize(); }, Qt::QueuedConnection);
            }
            break;
        default:
            break;
        }
    } else if (watched == m_mainWindow && event->type() == QEvent::WindowStateChange
               && event->spontaneous()) {
        // What the compositor said in its last configure.
        m_bSystemMaximized = m_mainWindow->windowStates() & Qt::WindowMaximized;
        if (m_bSystemMaximized) {
            m_nUnmaximizeTries = 0;
            m_UnmaximizeTimer.start();
        } else if (!m_bKeepPending) {
            m_bKeepPending = true;
            QMetaObject::invokeMethod(this, [this] { keepScreenSize(); }, Qt::QueuedConnection);
        }
    }
    return QApplication::eventFilter(watched, event);
}
