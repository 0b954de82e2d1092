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

# Makes `target` a program of plain C++ tests that links `library`: the
# support the tests share, GoogleTest with its main(), the strict warnings,
# and its tests found when they run, under the label `label`. MinGW's own
# runtime goes into the program, so that it runs under Wine or Windows from
# where it is built, with no DLLs to copy beside it.
function(vardelle_test_program target library label)
    set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    target_link_libraries(${target} PRIVATE ${library} vardelle_test_support GTest::gtest GTest::gtest_main)
    vardelle_strict(${target})
    if(MINGW)
        target_link_options(${target} PRIVATE -static)
    endif()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS ${label})
endfunction()
