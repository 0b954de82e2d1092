#include "all_controls.h"
#include "application.h"
#include "command_line.h"
#include "tform1.h"
#include "web_engine_browser.h"

int main(int argc, char *argv[])
{
    vardelle::WebEngineBrowser::letReadersIntoPages();
    vardelle::Application app(argc, argv);
    vardelle::CommandLine commandLine(vardelle::Application::arguments());
    if (commandLine.request() != vardelle::CommandLine::Request::Window)
        return commandLine.answer();
    vardelle::TForm1 form;
    if (commandLine.allControls())
        vardelle::SwitchOnAllControls(form, vardelle::WebEngineBrowser::engineBuilt());
    form.show();
    return vardelle::Application::exec();
}
