#pragma once

#include <QString>

namespace vardelle {

// The news each command gives when it has done its work.
QString ReviewWrittenNews();
QString ReviewsWrittenNews(int count);
// A batch stopped half-way, with `count` reviews written.
QString ReviewsStoppedNews(int count);
// How far a long batch has come, while it goes on.
QString ReviewsProgressNews(int percent);
QString FileSavedNews(const QString &fileName);
QString TranslationReceivedNews();

} // namespace vardelle
