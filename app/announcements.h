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
// `path` whole, so that a user who did not choose the folder finds the file.
QString FileSavedNews(const QString &path);
QString TranslationReceivedNews();

} // namespace vardelle
