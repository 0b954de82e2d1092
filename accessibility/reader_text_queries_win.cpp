#include "reader_text_queries.h"

namespace vardelle {

// Windows has no accessibility bus: its readers ask through Qt's UI
// Automation bridge instead.
void ClampReaderTextQueries() { }

} // namespace vardelle
