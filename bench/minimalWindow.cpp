// The yardstick of the whole-program figures: the least a Qt program can do
// that looks like the game from outside. An empty 240 x 320 window (or
// WIDTH x HEIGHT), filled white on every paint and repainted on a repeating
// 100 ms timer, as the game repaints its frame.
//
//   minimalWindow [WIDTH HEIGHT]
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

namespace {

class Window : public QWidget
{
public:
    explicit Window(QSize size)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setWindowTitle(QStringLiteral("Minimal"));
        resize(size);
        connect(&m_timer, &QTimer::timeout, this, [this] { repaint(); });
        m_timer.start(100);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
    }

private:
    QTimer m_timer;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QSize size(240, 320);
    if (argc == 3)
        size = QSize(std::atoi(argv[1]), std::atoi(argv[2])).expandedTo(QSize(1, 1));
    Window w(size);
    w.show();
    return app.exec();
}
