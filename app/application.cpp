#include "application.h"

#include "error_box.h"
#include "quiet_selection_on_focus.h"
#include "reader_set_up.h"

#include <QThreadPool>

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
    // Qt hands a gradient fill of more than about a hundred lines to the
    // global thread pool, in pieces of sixty-four, each to a thread of its
    // own. The window's gradients are a scroll bar or a button wide: one
    // helper thread, woken once a fill rather than once a piece, draws them
    // for less. Nothing of ours uses the pool.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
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
