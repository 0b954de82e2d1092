#pragma once

#include <QStringList>

namespace vardelle {

// The command line as the program's main() gets it, before any application
// object: each argument in the system's 8-bit text, the program first.
QStringList ArgumentsOf(int argc, const char *const *argv);

// `arguments` without the options that Qt's application objects and window
// system plugins take for themselves (`-platform offscreen`, `-style=fusion`,
// `--reverse` …; one dash or two), so that the program's own can be read before there is a display to
// start the toolkit on. What follows `--webEngineArgs` is left as it is. The
// application object is the judge of what it takes: an option named here
// that it leaves is refused once it has been made.
QStringList WithoutToolkitOptions(const QStringList &arguments);

} // namespace vardelle
