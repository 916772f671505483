// The yardstick of the whole-program figures: the minimal window alone.
//
//   minimalWindow [WIDTH HEIGHT]
#include <QApplication>

#include "bench/MinimalWindow.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    MinimalWindow w(MinimalWindow::sizeFromArguments(argc, argv));
    w.show();
    return app.exec();
}
