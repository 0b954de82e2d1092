#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace vardelle {

// Decodes the bytes of a phrase file: a UTF-8, UTF-16 LE or UTF-16 BE byte-order
// mark picks the encoding, otherwise the locale's character set does. Every line
// break (CR LF, LF or CR) comes out as CR LF. A UTF-16 text of an odd number
// of bytes loses its last byte. Throws Failure ("No mapping for the Unicode
// character exists in the target multi-byte code page") on bytes that are not
// valid UTF-8 after a UTF-8 mark, and on a single byte after a UTF-16 mark.
std::u16string DecodePhraseText(std::string_view bytes);

// The largest phrase file read, in bytes: five hundred times the lists that
// come with the program, and room for some 47,000 short phrases. The list
// editors take six such files in about a second.
inline constexpr std::size_t PhraseFileLimit = std::size_t {1} << 20;

// Reads a whole phrase file and decodes it as above. Throws Failure when the
// file cannot be opened ("Cannot open file ...") or decoded, when it is not a
// regular file (a FIFO or a device is never opened for reading), and when it
// holds more than PhraseFileLimit bytes ("File too large"), also when it grows
// past that while it is read.
std::u16string ReadPhraseFile(const std::filesystem::path &path);

} // namespace vardelle
