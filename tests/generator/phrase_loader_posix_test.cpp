// Loading on POSIX: a FIFO in place of a phrase file stops the load at once.
#include "phrase_loader_fixture.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace vardelle {
namespace {

using test::CannotOpen;
using test::LoadFailureCase;
using test::LoadFailureTest;

INSTANTIATE_TEST_SUITE_P(PosixNodes, LoadFailureTest,
    ::testing::Values(LoadFailureCase {"FifoAsSecond", 2,
        [](const auto &folder, auto &) {
            std::filesystem::remove(folder.path() / "ru/2.txt");
            ASSERT_EQ(::mkfifo((folder.path() / "ru/2.txt").c_str(), 0600), 0);
        },
        [](const auto &folder) { return CannotOpen(folder, "ru/2.txt", "Not a regular file"); }}),
    test::CaseName());

} // namespace
} // namespace vardelle
