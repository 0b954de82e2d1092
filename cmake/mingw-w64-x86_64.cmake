# Cross-compiles for 64-bit Windows with MinGW-w64 (the POSIX-threads build of
# GCC, whose libstdc++ has std::thread and std::mutex).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VARDELLE_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VARDELLE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VARDELLE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VARDELLE_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VARDELLE_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Runs the test programs that CMake or GoogleTest builds for the host check.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
