#include "application.h"
#include "tform1.h"

int main(int argc, char *argv[])
{
    vardelle::Application app(argc, argv);
    app.setApplicationName(QStringLiteral("Vardelle")); // the title: caption of every error box
    vardelle::TForm1 form;
    form.show();
    return app.exec();
}
