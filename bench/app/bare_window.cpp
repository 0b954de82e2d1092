// The yardstick for start-up: a bare Qt window of the same size, no controls,
// that quits as soon as it is shown, printing what the start-up probe prints.

#include "quit_when_shown.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(1110, 660);
    vardelle::bench::ReportShownAndQuit(window);
    window.show();
    return app.exec();
}
