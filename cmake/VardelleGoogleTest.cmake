# GoogleTest for the tests: the system's package on a native build; built from
# Debian's sources (libgtest-dev's /usr/src/googletest) when cross-compiling,
# since no package carries it for the target. Both give GTest::gtest and
# GTest::gtest_main.
if(CMAKE_CROSSCOMPILING)
    set(VARDELLE_GOOGLETEST_SOURCE "/usr/src/googletest" CACHE PATH "GoogleTest's sources, for a cross build")
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    # Its CMake project names the targets GTest::gtest and GTest::gtest_main too.
    add_subdirectory(${VARDELLE_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
else()
    find_package(GTest REQUIRED)
endif()
