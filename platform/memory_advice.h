#pragma once

#include <cstddef>

namespace vardelle {

// Asks the system to back a large buffer that is reserved but not yet touched
// with huge pages, so that filling it takes a few page faults instead of one
// every 4 KiB. Only advice: where huge pages are off it changes nothing.
void AdviseHugePages(void *data, std::size_t bytes);

// Asks the system to put memory behind the first `bytes` of a buffer that is
// about to be written, in one call, rather than one page fault every 4 KiB
// as it is first written. Only advice: where the system cannot, the writes
// fault as ever.
void PrepareForWriting(void *data, std::size_t bytes);

} // namespace vardelle
