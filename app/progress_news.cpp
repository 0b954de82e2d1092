/*
 * Compares a supplied clock with the time of the last news; a call that comes too early leaves
 * that time unchanged.
 */
#include "progress_news.h"

#include "announcements.h"

#include <utility>

namespace vardelle {

ProgressNews::ProgressNews(Clock clock) : m_clock(std::move(clock)), m_lastNews(m_clock()) { }

void ProgressNews::start()
{
    m_lastNews = m_clock();
}

std::optional<QString> ProgressNews::progressed(int percent)
{
    const auto now = m_clock();
    if (now - m_lastNews < Interval)
        return std::nullopt;
    m_lastNews = now;
    return ReviewsProgressNews(percent);
}

} // namespace vardelle
