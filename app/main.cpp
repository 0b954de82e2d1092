#include "application.h"
#include "tform1.h"

int main(int argc, char *argv[])
{
    vardelle::Application app(argc, argv);
    vardelle::TForm1 form;
    form.show();
    return app.exec();
}
