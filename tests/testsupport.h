#ifndef VEMKO_TESTSUPPORT_H
#define VEMKO_TESTSUPPORT_H

#include <QDir>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "platform/QPEApplication.h"

// The player's settings (the sound switch, the window's size) that a test
// program reads and writes go to a folder of its own, never to the home of
// the machine.
class ScopedSettings
{
public:
    ScopedSettings()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// Like QTEST_MAIN, but on the game's own application object, so that the
// handheld's default font is in force as in the real program.
#define VEMKO_TEST_MAIN(TestObject)                                          \
    int main(int argc, char **argv)                                          \
    {                                                                        \
        qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty()     \
                                       ? QByteArray("offscreen")              \
                                       : qgetenv("QT_QPA_PLATFORM"));        \
        QPEApplication app(argc, argv, QPEApplication::GuiClient);           \
        ScopedSettings settings;                                             \
        TestObject tc;                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                           \
        return QTest::qExec(&tc, argc, argv);                                \
    }

// A fresh working directory for one test, so that the game's ".vemko"
// folder and score files never touch the source tree.
class ScopedWorkDir
{
public:
    ScopedWorkDir() : m_old(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    ~ScopedWorkDir() { QDir::setCurrent(m_old); }
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_old;
};

inline QRgb rgbAt(const QImage &img, int x, int y)
{
    return img.pixel(x, y) & 0xFFFFFFu;
}

// Number of pixels in the rectangle whose colour differs from c.
inline int countNot(const QImage &img, const QRect &r, QRgb c)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (rgbAt(img, x, y) != (c & 0xFFFFFFu))
                ++n;
    return n;
}

#endif
