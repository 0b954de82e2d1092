#pragma once

class QWidget;

namespace vardelle {

// Gives a shown window's backing store its full size and its memory at once,
// before the first paint, so that the paint does not stop at every 4 KiB of
// a new image (a page fault each, which costs much on virtual machines). Where
// the platform keeps no image in memory before painting, it does nothing.
void PrepareBackingStoreMemory(QWidget &window);

} // namespace vardelle
