// The yardstick for start-up: a bare Qt window of the same size, no controls,
// that quits as soon as it is shown.

#include "quit_when_shown.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(1110, 660);
    vardelle::bench::QuitWhenShown(window);
    window.show();
    return app.exec();
}
