#include "case_name.h"
#include "failure_text.h"
#include "phrase_loader.h"
#include "scoped_locale.h"
#include "temp_current_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vardelle {
namespace {

using test::PrintTo;

using namespace std::string_literals;
using test::FailureText;

constexpr const char *RefusedText = "The editor refused the text";

// Six lists that remember their text and every request, and that can be
// told to refuse the text of one list.
class FakeSink final : public PhraseListSink {
public:
    FakeSink()
    {
        for (int number = 1; number <= 6; ++number)
            m_texts[number] = EarlierText(number);
    }

    // What list `number` holds before anything is loaded into it.
    static std::u16string EarlierText(int number)
    {
        return u"earlier " + std::u16string(1, static_cast<char16_t>(u'0' + number));
    }

    void setListText(int number, const std::u16string &text) override
    {
        m_requests.push_back(number);
        if (number == m_refused)
            throw Failure(RefusedText);
        m_texts.at(number) = text;
    }

    void refuse(int number) { m_refused = number; }
    const std::u16string &text(int number) const { return m_texts.at(number); }
    const std::vector<int> &requests() const { return m_requests; }

private:
    std::array<std::u16string, 7> m_texts; // by list number; 0 unused
    std::vector<int> m_requests;
    int m_refused = 0;
};

// The texts of six well-formed phrase files, each in another encoding, and
// what each list holds after loading.
const std::array<std::string, 7> GoodFiles {
    "",
    "\xEF\xBB\xBF\xD0\x9E\xD1\x82\xD0\xBB\xD0\xB8\xD1\x87\xD0\xBD\xD0\xBE!\nSuper\n"s,
    "\xFF\xFE"
    "a\0\n\0b\0"s,
    "\xFE\xFF\0c\0\r\0d\0\r\0\n"s,
    "no mark\r\nline"s,
    ""s,
    "\xEF\xBB\xBF"s,
};
const std::array<std::u16string, 7> GoodLists {
    u"",
    u"Отлично!\r\nSuper\r\n",
    u"a\r\nb",
    u"c\r\nd\r\n",
    u"no mark\r\nline",
    u"",
    u"",
};

class ReadPhraseFilesIntoTest : public ::testing::Test {
protected:
    void writeGoodFiles() const
    {
        for (int number = 1; number <= 6; ++number)
            m_folder.write(PhraseFilePath(number), GoodFiles[number]);
    }

    test::ScopedLocale m_locale {"C"};
    test::TempCurrentFolder m_folder;
    FakeSink m_sink;
};

TEST_F(ReadPhraseFilesIntoTest, LoadsAllSixInOrder)
{
    writeGoodFiles();
    ReadPhraseFilesInto(m_sink);
    EXPECT_EQ(m_sink.requests(), (std::vector<int> {1, 2, 3, 4, 5, 6}));
    for (int number = 1; number <= 6; ++number)
        EXPECT_EQ(m_sink.text(number), GoodLists[number]) << "list " << number;
}

TEST_F(ReadPhraseFilesIntoTest, ReadsBelowTheCurrentFolderOnly)
{
    // A ru folder beside the program is not found from another current folder.
    for (int number = 1; number <= 6; ++number)
        m_folder.write(std::filesystem::path("program") / PhraseFilePath(number), GoodFiles[number]);
    std::filesystem::create_directory(m_folder.path() / "elsewhere");
    std::filesystem::current_path(m_folder.path() / "elsewhere");
    EXPECT_EQ(FailureText([&] { ReadPhraseFilesInto(m_sink); }),
        "Cannot open file \"" + (m_folder.path() / "elsewhere/ru/1.txt").string()
            + "\". No such file or directory");
    EXPECT_TRUE(m_sink.requests().empty());

    std::filesystem::current_path(m_folder.path() / "program");
    ReadPhraseFilesInto(m_sink);
    EXPECT_EQ(m_sink.text(6), GoodLists[6]);
}

struct LoadFailureCase {
    const char *name;
    int failingList;
    std::function<void(const test::TempCurrentFolder &, FakeSink &)> spoil;
    std::function<std::string(const test::TempCurrentFolder &)> message;
};

class LoadFailureTest : public ReadPhraseFilesIntoTest,
                        public ::testing::WithParamInterface<LoadFailureCase> { };

TEST_P(LoadFailureTest, StopsAtTheFirstFailure)
{
    const LoadFailureCase &failure = GetParam();
    writeGoodFiles();
    failure.spoil(m_folder, m_sink);

    EXPECT_EQ(FailureText([&] { ReadPhraseFilesInto(m_sink); }), failure.message(m_folder));
    for (int number = 1; number < failure.failingList; ++number)
        EXPECT_EQ(m_sink.text(number), GoodLists[number]) << "list " << number << " should be loaded";
    for (int number = failure.failingList; number <= 6; ++number)
        EXPECT_EQ(m_sink.text(number), FakeSink::EarlierText(number))
            << "list " << number << " should be untouched";
    for (const int number : m_sink.requests())
        EXPECT_LE(number, failure.failingList) << "list " << number << " was asked for after the failure";
}

std::string CannotOpen(const test::TempCurrentFolder &folder, const char *relative, const char *reason)
{
    return "Cannot open file \"" + (folder.path() / relative).string() + "\". " + reason;
}

INSTANTIATE_TEST_SUITE_P(Failures, LoadFailureTest,
    ::testing::Values(
        LoadFailureCase {"MissingThird", 3,
            [](const auto &folder, auto &) { std::filesystem::remove(folder.path() / "ru/3.txt"); },
            [](const auto &folder) { return CannotOpen(folder, "ru/3.txt", "No such file or directory"); }},
        LoadFailureCase {"NoRuFolder", 1,
            [](const auto &folder, auto &) { std::filesystem::remove_all(folder.path() / "ru"); },
            [](const auto &folder) { return CannotOpen(folder, "ru/1.txt", "No such file or directory"); }},
        LoadFailureCase {"FolderInPlaceOfThird", 3,
            [](const auto &folder, auto &) {
                std::filesystem::remove(folder.path() / "ru/3.txt");
                std::filesystem::create_directory(folder.path() / "ru/3.txt");
            },
            [](const auto &folder) { return CannotOpen(folder, "ru/3.txt", "Is a directory"); }},
        LoadFailureCase {"FifoAsSecond", 2,
            [](const auto &folder, auto &) {
                std::filesystem::remove(folder.path() / "ru/2.txt");
                ASSERT_EQ(::mkfifo((folder.path() / "ru/2.txt").c_str(), 0600), 0);
            },
            [](const auto &folder) { return CannotOpen(folder, "ru/2.txt", "Not a regular file"); }},
        LoadFailureCase {"BadUtf8InSecond", 2,
            [](const auto &folder, auto &) {
                folder.write("ru/2.txt",
                    "\xEF\xBB\xBF"
                    "a\n\xED\xA0\x80\n");
            },
            [](const auto &) { return std::string(test::NoMappingText); }},
        LoadFailureCase {"LoneByteAfterUtf16MarkInSixth", 6,
            [](const auto &folder, auto &) {
                folder.write("ru/6.txt",
                    "\xFE\xFF"
                    "a");
            },
            [](const auto &) { return std::string(test::NoMappingText); }},
        LoadFailureCase {"EditorRefusesThird", 3, [](const auto &, auto &editors) { editors.refuse(3); },
            [](const auto &) { return std::string(RefusedText); }}),
    test::CaseName());

TEST(PhraseFilePathTest, RuFolderAndNumberedFile)
{
    EXPECT_EQ(PhraseFilePath(3), std::filesystem::path("ru/3.txt"));
    EXPECT_EQ(PhraseFilePath(6, "/opt/x"), std::filesystem::path("/opt/x/ru/6.txt"));
}

} // namespace
} // namespace vardelle
