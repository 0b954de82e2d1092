#include "all_controls.h"
#include "application.h"
#include "command_line.h"
#include "tform1.h"
#include "toolkit_options.h"
#include "user_folder.h"
#include "web_engine_browser.h"

#include <QCoreApplication>

namespace {

// Answered before the toolkit looks for a display, so that a terminal without
// one gets the help, the version or the refusal all the same.
int AnswerWithoutWindow(int &argc, char **argv, vardelle::CommandLine &commandLine)
{
    const QCoreApplication answering(argc, argv);
    vardelle::NameProgram();
    return commandLine.answer();
}

} // namespace

int main(int argc, char *argv[])
{
    vardelle::CommandLine early(vardelle::WithoutToolkitOptions(vardelle::ArgumentsOf(argc, argv)));
    if (early.request() != vardelle::CommandLine::Request::Window)
        return AnswerWithoutWindow(argc, argv, early);

    vardelle::WebEngineBrowser::letReadersIntoPages();
    vardelle::Application app(argc, argv);
    // Read again as the toolkit has left it: it is the judge of its options.
    vardelle::CommandLine commandLine(vardelle::Application::arguments());
    if (commandLine.request() != vardelle::CommandLine::Request::Window)
        return commandLine.answer();
    // Before the window, whose creation reads the lists from the current folder.
    if (commandLine.userFolder())
        vardelle::StartInUserFolder();
    vardelle::TForm1 form;
    if (commandLine.allControls())
        vardelle::SwitchOnAllControls(form, vardelle::WebEngineBrowser::engineBuilt());
    form.show();
    return vardelle::Application::exec();
}
