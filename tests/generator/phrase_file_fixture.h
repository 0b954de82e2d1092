#pragma once

#include "case_name.h"
#include "failure_text.h"
#include "file_reason.h"
#include "phrase_file.h"
#include "scoped_locale.h"
#include "temp_current_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

// What the phrase-file tests of both systems share: the fixtures and the
// table of files that cannot be opened, whose rows each system adds to.
namespace vardelle::test {

// Files without a mark are read in the system's character set; on POSIX the
// tests pin it to the "C" locale, whose ASCII stands for UTF-8. Texts that
// must not depend on it are ASCII.
class PhraseTextTest : public ::testing::Test {
protected:
    ScopedLocale m_locale {"C"};
};

// Reading from disk, in a fresh current folder so relative paths are known.
class ReadPhraseFileTest : public PhraseTextTest {
protected:
    TempCurrentFolder m_folder;
};

struct OpenFailureCase {
    const char *name;
    std::function<void(const TempCurrentFolder &)> prepare;
    // The path to read; relative ones are taken against the temporary folder.
    std::function<std::filesystem::path(const TempCurrentFolder &)> argument;
    std::filesystem::path expectedBelowFolder;
    std::string expectedReason;
};

class OpenFailureTest : public ReadPhraseFileTest, public ::testing::WithParamInterface<OpenFailureCase> { };

inline void NothingToPrepare(const TempCurrentFolder &) { }

inline std::function<std::filesystem::path(const TempCurrentFolder &)> Relative(std::filesystem::path path)
{
    return [path](const TempCurrentFolder &) { return path; };
}

} // namespace vardelle::test
