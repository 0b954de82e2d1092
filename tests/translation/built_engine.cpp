/*
 * Sets the browser's engine module from a build-time macro, which must expand to a string literal.
 */
#include "built_engine.h"

#include "web_engine_browser.h"

namespace vardelle::test {

void UseBuiltEngine()
{
    WebEngineBrowser::setEngineModule(QStringLiteral(TRANSLATION_TEST_ENGINE_MODULE));
}

} // namespace vardelle::test
