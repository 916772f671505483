#include "platform/QPEApplication.h"

#include <QEvent>
#include <QFont>
#include <QScreen>
#include <QWidget>

QPEApplication::QPEApplication(int &argc, char **argv, Type /*type: always a GUI client here*/)
    : QApplication(argc, argv)
{
    setFont(handheldFont());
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
    m_mainWidget = w;
    if (!w)
        return;
    // The platform allows the handheld's screen and nothing more: a desktop
    // must not stretch the game over the monitor.
    w->setFixedSize(ScreenWidth, ScreenHeight);
    w->installEventFilter(this);
}

void QPEApplication::setInputMethodHint(QWidget *w, InputMethodHint hint)
{
    if (!w)
        return;
    w->setAttribute(Qt::WA_InputMethodEnabled, hint != AlwaysOff);
}

bool QPEApplication::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_mainWidget && event->type() == QEvent::WindowStateChange) {
        QWidget *w = m_mainWidget;
        // "Maximised" means the whole handheld screen, which the fixed size
        // already is; a desktop window manager must not maximise it further.
        if (w->windowState() & Qt::WindowMaximized)
            w->setWindowState(w->windowState() & ~Qt::WindowMaximized);
    }
    return QApplication::eventFilter(watched, event);
}
