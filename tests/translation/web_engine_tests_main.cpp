#include "built_engine.h"
#include "web_engine_tests.h"

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char *argv[])
{
    // Whatever the engine would keep on disk goes below a folder of the test's own.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath(QStringLiteral("cache"))));
    QApplication application(argc, argv);
    vardelle::test::UseBuiltEngine();
    const int failures = RunWebEngineBrowserTests(argc, argv) + RunRoundTripPageTests(argc, argv);
    return failures == 0 ? 0 : 1;
}
