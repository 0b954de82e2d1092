#include "application.h"
#include "tform1.h"

#include <QStringList>
#include <QWidget>
#include <QtGlobal>

// The program's window with the controls that its layout keeps switched off
// switched on, so that what they start (a batch of any size, the round trip,
// the export) can be driven from outside as a user of such a build would.
int main(int argc, char *argv[])
{
    vardelle::Application app(argc, argv);
    vardelle::TForm1 form;
    const QStringList switchedOff = {QStringLiteral("num"), QStringLiteral("stlb"),
        QStringLiteral("perevodcheck"), QStringLiteral("Button3"), QStringLiteral("uname")};
    for (const QString &name : switchedOff) {
        auto *control = form.findChild<QWidget *>(name);
        if (control == nullptr) {
            // A renamed control would leave its case driving a switched-off one.
            qCritical("The window has no control named %s.", qPrintable(name));
            return 2;
        }
        control->setEnabled(true);
    }
    form.show();
    return app.exec();
}
