#include "application.h"

#include "error_box.h"

#include <exception>

namespace vardelle {

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    setDesktopFileName(QStringLiteral("vardelle"));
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
