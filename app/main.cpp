#include "app/vemkoMainWin.h"
#include "platform/QPEApplication.h"

int main(int argc, char **argv)
{
    QPEApplication a(argc, argv, QPEApplication::GuiClient);
    CVemkoMainWin w(nullptr, nullptr, Qt::WindowFlags());
    a.setMainWidget(&w);
    QPEApplication::setInputMethodHint(&w, QPEApplication::AlwaysOff);
    w.showMaximized();
    return a.exec();
}
