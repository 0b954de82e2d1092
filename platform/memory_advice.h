#pragma once

#include <cstddef>

namespace vardelle {

// Asks the system to back a large buffer that is reserved but not yet touched
// with huge pages, so that filling it takes a few page faults instead of one
// every 4 KiB. Only advice: where huge pages are off it changes nothing.
void AdviseHugePages(void *data, std::size_t bytes);

} // namespace vardelle
