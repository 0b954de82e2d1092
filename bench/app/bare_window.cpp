// The yardstick for start-up: a bare Qt window of the same size, no controls,
// that quits as soon as it is shown, printing what the start-up probe prints.

#include "quit_when_shown.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(1110, 660);
    vardelle::bench::WhenShown(window, [] {
        const auto shown = vardelle::bench::MonotonicMilliseconds();
        std::printf("%lld %lld 0 %ld\n", shown, shown, vardelle::bench::PeakMemoryKb());
        QCoreApplication::quit();
    });
    window.show();
    return app.exec();
}
