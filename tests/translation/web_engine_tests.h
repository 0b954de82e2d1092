#pragma once

// The test classes that start the web engine; they share one process, since
// the engine starts once a process. Each returns the number of failed tests.
int RunWebEngineBrowserTests(int argc, char *argv[]);
int RunRoundTripPageTests(int argc, char *argv[]);
