#include "phrase_files_read_ahead.h"

#include "phrase_file.h"
#include "phrase_loader.h"

#include <cstddef>
#include <exception>
#include <utility>

namespace vardelle {

namespace {

using Promises = std::array<std::promise<std::u16string>, PhraseListCount>;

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
    m_reading = std::thread(ReadInOrder, std::move(promises));
}

PhraseFilesReadAhead::~PhraseFilesReadAhead()
{
    m_reading.join();
}

std::u16string PhraseFilesReadAhead::take(int number)
{
    return m_texts.at(static_cast<std::size_t>(number - 1)).get();
}

} // namespace vardelle
