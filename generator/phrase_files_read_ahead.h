#pragma once

#include "review_composer.h"

#include <array>
#include <future>
#include <string>
#include <thread>

namespace vardelle {

// Reads ru/1.txt … ru/6.txt (relative to the current folder, as
// ReadPhraseFilesInto does) on a thread of its own from the moment it is
// made, so that reading and decoding long lists go on while the program
// builds its window. The files are read in order and the first failure stops
// the reading, as ReadPhraseFilesInto stops.
class PhraseFilesReadAhead {
public:
    PhraseFilesReadAhead();
    // Waits for the reading to end.
    ~PhraseFilesReadAhead();
    PhraseFilesReadAhead(const PhraseFilesReadAhead &) = delete;
    PhraseFilesReadAhead &operator=(const PhraseFilesReadAhead &) = delete;

    // The text of list `number` (1..6), once it is read; the Failure that
    // reading it met is thrown here instead. Each list is taken once.
    std::u16string take(int number);

private:
    std::array<std::future<std::u16string>, PhraseListCount> m_texts;
    std::thread m_reading;
};

} // namespace vardelle
