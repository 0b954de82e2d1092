#include "announcements.h"

namespace vardelle {

QString ReviewWrittenNews()
{
    return QStringLiteral("Отзыв написан");
}

// "Written: N" rather than a phrase around the number, which would need the
// three plural forms of Russian.
QString ReviewsWrittenNews(int count)
{
    return QStringLiteral("Написано отзывов: %1").arg(count);
}

// Said so, so that a stopped batch is not heard as a finished one.
QString ReviewsStoppedNews(int count)
{
    return QStringLiteral("Остановлено: написано отзывов: %1").arg(count);
}

QString ReviewsProgressNews(int percent)
{
    return QStringLiteral("Отзывы пишутся: %1%").arg(percent);
}

QString FileSavedNews(const QString &path)
{
    return QStringLiteral("Файл сохранён: %1").arg(path);
}

QString TranslationReceivedNews()
{
    return QStringLiteral("Перевод получен");
}

} // namespace vardelle
