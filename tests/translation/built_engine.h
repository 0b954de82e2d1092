#pragma once

namespace vardelle::test {

// Points the browser pane at the engine module the build made: tests and
// benchmarks run from the build tree, where the program's own look-up (where
// the module is installed) finds none. Call before the first page.
void UseBuiltEngine();

} // namespace vardelle::test
