#pragma once

#include <filesystem>
#include <string>

namespace vardelle {

// Where the loaded phrase files go: six places, one a list (in the program, its
// list editors).
class PhraseListSink {
public:
    virtual ~PhraseListSink() = default;
    // Replaces the whole text of list `number` (1..6), which it may keep
    // without a copy. Lines end with CR LF. A Failure thrown here stops the
    // loading like a file that cannot be read.
    virtual void setListText(int number, std::u16string text) = 0;
};

// The phrase file of list `number` (1..6): ru/1.txt … ru/6.txt below `folder`.
std::filesystem::path PhraseFilePath(int number, const std::filesystem::path &folder = {});

// Loads ru/1.txt … ru/6.txt (relative to the current folder) into lists 1 to
// 6 in order. The first failure stops it: earlier lists stay loaded, the
// failing one and later ones keep what they held.
void ReadPhraseFilesInto(PhraseListSink &sink);

class PhraseFilesReadAhead;

// The same, with the files that `readAhead` has read.
void ReadPhraseFilesInto(PhraseListSink &sink, PhraseFilesReadAhead &readAhead);

} // namespace vardelle
