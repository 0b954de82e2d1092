#include "memory_advice.h"

namespace vardelle {

// Windows gives large pages only to a program holding the right to lock
// memory, which an ordinary user's program does not: nothing to advise.
void AdviseHugePages(void *, std::size_t) { }

void PrepareForWriting(void *, std::size_t) { }

} // namespace vardelle
