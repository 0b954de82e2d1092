#pragma once

namespace vardelle {

// Makes the window's page pane, `wb1`, a panel for screen readers: a region
// whose name they speak when it takes the focus. A plain frame would pass for
// a window of its own, which a reader takes to be inactive and keeps silent
// about. Call before the pane exists: a control's role is fixed once a reader
// has asked for it.
void ExposePagePaneAsRegion();

} // namespace vardelle
