#include "application.h"

#include "error_box.h"

#include <exception>

namespace vardelle {

void NameProgram()
{
    QCoreApplication::setApplicationName(
        QStringLiteral(VARDELLE_NAME)); // the title: caption of every error box
    QCoreApplication::setApplicationVersion(QStringLiteral(VARDELLE_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(VARDELLE_APP_ID));
}

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    NameProgram();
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
