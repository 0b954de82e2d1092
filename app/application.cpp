#include "application.h"

#include "error_box.h"
#include "quiet_selection_on_focus.h"
#include "reader_set_up.h"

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
    FontConfigurationReading::wait();
    NameProgram();
    SetUpForReaders({
        // The page pane is a panel, a region whose name a reader speaks as it
        // takes the focus: a plain frame would pass for a window of its own,
        // which a reader takes to be inactive and keeps silent about.
        {QStringLiteral("wb1"), QAccessible::Pane},
        // The window is a frame named by its title, so that "read the title"
        // reads it, a batch's progress included; Qt would show a plain widget
        // as a nameless filler.
        {QStringLiteral("Form1"), QAccessible::Window},
    });
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        const QuietSelectionOnFocus quiet(receiver, *event);
        return QApplication::notify(receiver, event);
    } catch (...) {
        // The innermost notify catches, so an outer one never sees the same
        // failure again and the box opens once.
        ReportFailure(std::current_exception());
        return false;
    }
}

} // namespace vardelle
