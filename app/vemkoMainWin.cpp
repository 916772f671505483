#include "app/vemkoMainWin.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QSettings>
#include <QtMath>

#include "game/gameWidget.h"

namespace {

const QString SizeKey = QStringLiteral("window/size");

// Room for the desktop's title bar and borders, in logical pixels.
constexpr int FrameAllowance = 40;

} // namespace

CVemkoMainWin::CVemkoMainWin(QWidget *parent, const char *name, Qt::WindowFlags f)
    : QMainWindow(parent, f)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setWindowTitle(QStringLiteral("Vemko2"));
    m_pGameWidget = new CGameWidget(this, nullptr, Qt::WindowFlags());
    setCentralWidget(m_pGameWidget);
    m_pGameWidget->show();
    resize(openingSize(screen()));
}

CVemkoMainWin::~CVemkoMainWin() = default;

QSize CVemkoMainWin::defaultSize(const QScreen *screen)
{
    if (!screen)
        return QSize(CGameWidget::FrameWidth, CGameWidget::FrameHeight);
    return defaultSize(screen->availableGeometry().size(), screen->devicePixelRatio());
}

QSize CVemkoMainWin::defaultSize(QSize avail, qreal dpr)
{
    const QSize frame(CGameWidget::FrameWidth, CGameWidget::FrameHeight);
    if (dpr <= 0)
        dpr = 1;
    // The scale counts device pixels, so that each game pixel is a whole
    // block of them whatever the desktop's scale.
    const double height = 0.75 * avail.height() * dpr;
    const double width = avail.width() * dpr;
    const double allowance = FrameAllowance * dpr;
    int n = 1;
    while (frame.height() * (n + 1) + allowance <= height && frame.width() * (n + 1) <= width)
        ++n;
    const QSize logical(qCeil(frame.width() * n / dpr), qCeil(frame.height() * n / dpr));
    return logical.expandedTo(frame);
}

QSize CVemkoMainWin::openingSize(const QScreen *screen)
{
    const QSize kept = QSettings().value(SizeKey).toSize();
    if (!kept.isValid())
        return defaultSize(screen);
    const QSize frame(CGameWidget::FrameWidth, CGameWidget::FrameHeight);
    QSize size = kept.expandedTo(frame);
    if (screen)
        size = size.boundedTo(screen->availableGeometry().size()).expandedTo(frame);
    return size;
}

void CVemkoMainWin::keyPressEvent(QKeyEvent *e)
{
    // The window's own keys; the game widget leaves them to it.
    if (e->key() == Qt::Key_F11 && !e->isAutoRepeat()) {
        setWindowState(windowState() ^ Qt::WindowFullScreen);
    } else if (e->key() == Qt::Key_Escape && (windowState() & Qt::WindowFullScreen)) {
        setWindowState(windowState() & ~Qt::WindowFullScreen);
    } else {
        QMainWindow::keyPressEvent(e);
    }
}

void CVemkoMainWin::closeEvent(QCloseEvent *e)
{
    // A size the player chose is kept for the next start; a maximised or
    // fullscreen window says nothing about it.
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))) {
        QSettings settings;
        if (size() == defaultSize(screen()))
            settings.remove(SizeKey);
        else
            settings.setValue(SizeKey, size());
    }
    QMainWindow::closeEvent(e);
}
