#pragma once

#include <QString>

namespace vardelle {

// The news each command gives when it has done its work.
QString ReviewWrittenNews();
QString ReviewsWrittenNews(int count);
QString FileSavedNews(const QString &fileName);
QString TranslationReceivedNews();

} // namespace vardelle
