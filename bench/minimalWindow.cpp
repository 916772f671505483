// The yardstick of the whole-program figures: the least a Qt program can do
// that looks like the game from outside. An empty 240 x 320 window, filled
// white on every paint and repainted on a repeating 100 ms timer, as the
// game repaints its frame.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

class Window : public QWidget
{
public:
    Window()
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setWindowTitle(QStringLiteral("Minimal"));
        resize(240, 320);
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
    Window w;
    w.show();
    return app.exec();
}
