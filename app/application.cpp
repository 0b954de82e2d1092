#include "application.h"

#include "error_box.h"

#include <exception>

namespace vardelle {

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral(VARDELLE_NAME)); // the title: caption of every error box
    setApplicationVersion(QStringLiteral(VARDELLE_VERSION));
    setDesktopFileName(QStringLiteral(VARDELLE_APP_ID));
    FontConfigurationReading::wait();
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // The innermost notify catches, so an outer one never sees the same
        // failure again and the box opens once.
        ReportFailure(std::current_exception());
        return false;
    }
}

} // namespace vardelle
