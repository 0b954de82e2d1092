/*
 * Enables each listed control by looking it up by name in the window, and ends the program if one
 * is missing.
 */
#include "all_controls.h"

#include <QLatin1String>
#include <QString>
#include <QWidget>
#include <QtGlobal>

namespace vardelle {

void SwitchOnAllControls(QWidget &window, bool pageEngine)
{
    for (const char *name : SwitchedOffControls) {
        auto *control = window.findChild<QWidget *>(QLatin1String(name));
        // A renamed control would leave the option switching nothing on.
        if (control == nullptr)
            qFatal("The window has no control named %s.", name);
        // qstrcmp compares the characters; == would compare two addresses. The continue keeps this
        // control from being enabled below.
        if (qstrcmp(name, "perevodcheck") == 0 && !pageEngine) {
            control->setAccessibleDescription(QString::fromUtf8(NoTranslationHere));
            control->setToolTip(QString::fromUtf8(NoTranslationHere));
            continue;
        }
        control->setEnabled(true);
    }
}

} // namespace vardelle
