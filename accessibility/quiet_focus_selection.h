#pragma once

class QObject;

namespace vardelle {

// Keeps from screen readers the selection changes that a one-line field makes
// only because the focus comes or goes. Qt selects a field's text as Tab comes
// into it and clears the selection as the focus leaves, and tells readers of
// each change before it tells them that the focus moved: a reader takes that
// for news of the field it is still on, reads the text a second time as the
// focus comes in and says "unselected" as it leaves. The news of the focus
// itself reads the field with its selection, and says all there is to say.
// Works across the application for as long as `owner` lives; call once the
// application object exists.
void QuietFocusSelection(QObject &owner);

} // namespace vardelle
