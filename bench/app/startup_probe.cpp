// Starts exactly as the program does and quits as soon as its window is shown
// with the lists loaded. Exit status 1 when a list editor stayed empty; a
// failure is printed instead of opening a box that nobody would close.

#include "application.h"
#include "error_box.h"
#include "quit_when_shown.h"
#include "tform1.h"

#include <QPlainTextEdit>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    vardelle::SetFailureReporter([](const QString &, const QString &text) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        std::exit(2);
    });

    vardelle::Application app(argc, argv);
    vardelle::TForm1 form;
    vardelle::bench::QuitWhenShown(form);
    form.show();
    const int status = app.exec();

    for (const QPlainTextEdit *editor : form.listEditors()) {
        if (editor->document()->isEmpty())
            return 1;
    }
    return status;
}
