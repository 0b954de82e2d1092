/*
 * Feeds a sink one list at a time, reading each file only once the sink has taken the one before,
 * or taking its text from a read-ahead.
 */
#include "phrase_loader.h"

#include "phrase_file.h"
#include "phrase_files_read_ahead.h"
#include "review_composer.h"

namespace vardelle {

std::filesystem::path PhraseFilePath(int number, const std::filesystem::path &folder)
{
    // An empty folder leaves a relative path: number 3 gives ru/3.txt.
    return folder / "ru" / (std::to_string(number) + ".txt");
}

void ReadPhraseFilesInto(PhraseListSink &sink)
{
    for (int number = 1; number <= PhraseListCount; ++number)
        sink.setListText(number, ReadPhraseFile(PhraseFilePath(number)));
}

void ReadPhraseFilesInto(PhraseListSink &sink, PhraseFilesReadAhead &readAhead)
{
    for (int number = 1; number <= PhraseListCount; ++number)
        sink.setListText(number, readAhead.take(number));
}

} // namespace vardelle
