#pragma once

#include "case_name.h"
#include "failure_text.h"
#include "file_reason.h"
#include "phrase_files_read_ahead.h"
#include "phrase_loader.h"
#include "scoped_locale.h"
#include "temp_current_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// What the loading tests of both systems share: editors that remember what
// they were given, six good phrase files, and the table of loads that fail,
// whose rows each system adds to.
namespace vardelle::test {

using namespace std::string_literals;

inline constexpr const char *RefusedText = "The editor refused the text";

// Six editors that remember their text and every request, and that can be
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

    void setListText(int number, std::u16string text) override
    {
        m_requests.push_back(number);
        if (number == m_refused)
            throw Failure(RefusedText);
        m_texts.at(number) = std::move(text);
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
inline const std::array<std::string, 7> GoodFiles {
    "",
    "\xEF\xBB\xBF\xD0\x9E\xD1\x82\xD0\xBB\xD0\xB8\xD1\x87\xD0\xBD\xD0\xBE!\nSuper\n"s,
    "\xFF\xFE"
    "a\0\n\0b\0"s,
    "\xFE\xFF\0c\0\r\0d\0\r\0\n"s,
    "no mark\r\nline"s,
    ""s,
    "\xEF\xBB\xBF"s,
};
inline const std::array<std::u16string, 7> GoodLists {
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

    ScopedLocale m_locale {"C"};
    TempCurrentFolder m_folder;
    FakeSink m_sink;
};

struct LoadFailureCase {
    const char *name;
    int failingList;
    std::function<void(const TempCurrentFolder &, FakeSink &)> spoil;
    std::function<std::string(const TempCurrentFolder &)> message;
};

// The two ways of loading: reading each file as its list is given it, and
// reading them all ahead on a thread of their own.
using Load = std::function<void(PhraseListSink &)>;
inline const std::pair<const char *, Load> Loads[] = {
    {"read in turn", [](PhraseListSink &sink) { ReadPhraseFilesInto(sink); }},
    {"read ahead",
        [](PhraseListSink &sink) {
            PhraseFilesReadAhead readAhead;
            ReadPhraseFilesInto(sink, readAhead);
        }},
};

class LoadFailureTest : public ReadPhraseFilesIntoTest,
                        public ::testing::WithParamInterface<LoadFailureCase> {
protected:
    // Spoils the files as the case says, loads with `load` and checks that
    // the loading stopped at the failing list with its message.
    void expectStopsAtTheFirstFailure(const Load &load)
    {
        const LoadFailureCase &failure = GetParam();
        writeGoodFiles();
        failure.spoil(m_folder, m_sink);

        EXPECT_EQ(FailureText([&] { load(m_sink); }), failure.message(m_folder));
        for (int number = 1; number < failure.failingList; ++number)
            EXPECT_EQ(m_sink.text(number), GoodLists[number]) << "list " << number << " should be loaded";
        for (int number = failure.failingList; number <= 6; ++number)
            EXPECT_EQ(m_sink.text(number), FakeSink::EarlierText(number))
                << "list " << number << " should be untouched";
        for (const int number : m_sink.requests())
            EXPECT_LE(number, failure.failingList) << "list " << number << " was asked for after the failure";
    }
};

inline std::string CannotOpen(
    const TempCurrentFolder &folder, const std::filesystem::path &relative, const std::string &reason)
{
    return "Cannot open file \"" + MessageName(folder.path() / relative) + "\". " + reason;
}

} // namespace vardelle::test
