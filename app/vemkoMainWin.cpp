#include "app/vemkoMainWin.h"

#include "game/gameWidget.h"

CVemkoMainWin::CVemkoMainWin(QWidget *parent, const char *name, Qt::WindowFlags f)
    : QMainWindow(parent, f)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setWindowTitle(QStringLiteral("Vemko2"));
    m_pGameWidget = new CGameWidget(this, nullptr, Qt::WindowFlags());
    setCentralWidget(m_pGameWidget);
    m_pGameWidget->show();
}

CVemkoMainWin::~CVemkoMainWin() = default;
