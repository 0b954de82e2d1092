#include "phrase_files_read_ahead.h"

#include "phrase_file.h"
#include "phrase_loader.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

namespace vardelle {

namespace {

using Promises = std::array<std::promise<std::u16string>, PhraseListCount>;

// Below this many bytes in all, the files take less time to read than a
// thread takes to start: they are read at once, on the caller's thread.
constexpr std::uintmax_t ReadAheadBytes = std::uintmax_t {256} * 1024;

// The size of the six files, as far as it can be told: a file that cannot be
// looked at counts as large, so that its failure comes from the reading.
std::uintmax_t TotalSize()
{
    std::uintmax_t total = 0;
    for (int number = 1; number <= PhraseListCount; ++number) {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(PhraseFilePath(number), error);
        total += error ? ReadAheadBytes : size;
    }
    return total;
}

void ReadInOrder(Promises promises)
{
    for (std::size_t index = 0; index < promises.size(); ++index) {
        try {
            promises[index].set_value(ReadPhraseFile(PhraseFilePath(static_cast<int>(index) + 1)));
        } catch (...) {
            // The files after it are not read; nobody takes them.
            promises[index].set_exception(std::current_exception());
            return;
        }
    }
}

} // namespace

PhraseFilesReadAhead::PhraseFilesReadAhead()
{
    Promises promises;
    for (std::size_t index = 0; index < promises.size(); ++index)
        m_texts[index] = promises[index].get_future();
    if (TotalSize() < ReadAheadBytes)
        ReadInOrder(std::move(promises));
    else
        m_reading = std::thread(ReadInOrder, std::move(promises));
}

PhraseFilesReadAhead::~PhraseFilesReadAhead()
{
    if (m_reading.joinable())
        m_reading.join();
}

std::u16string PhraseFilesReadAhead::take(int number)
{
    return m_texts.at(static_cast<std::size_t>(number - 1)).get();
}

} // namespace vardelle
