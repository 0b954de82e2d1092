/*
 * Navigation throws, while both element steps report their failure through `done` before they
 * return, so a caller must have its state ready before calling.
 */
#include "no_page_browser.h"

#include "failure.h"

namespace vardelle {

void NoPageBrowser::navigate(const QString &)
{
    throw Failure("The browser engine is not available in this build");
}

void NoPageBrowser::setElementText(const QString &, const QString &, StepCallback done)
{
    done(StepOutcome::failed(QString::fromLatin1(NoElementMessage)));
}

void NoPageBrowser::readElementText(const QString &, StepCallback done)
{
    done(StepOutcome::failed(QString::fromLatin1(NoElementMessage)));
}

} // namespace vardelle
