#pragma once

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

// Reads a whole phrase file and decodes it as above. Throws Failure when the
// file cannot be opened ("Cannot open file ...") or decoded, and when it is
// not a regular file (a FIFO or a device is never opened for reading).
std::u16string ReadPhraseFile(const std::filesystem::path &path);

} // namespace vardelle
