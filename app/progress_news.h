#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace vardelle {

// How far a long task has come, as news for a screen reader: at most one
// every Interval, so that a reader hears the task go on without being talked
// over. The first comes Interval after the start; a task that ends sooner is
// heard only by its own news at the end.
class ProgressNews {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::chrono::milliseconds Interval {5000};

    explicit ProgressNews(Clock clock = &std::chrono::steady_clock::now);

    // A task begins now.
    void start();
    // The news to give for `percent` done, if it is time for one.
    std::optional<QString> progressed(int percent);

private:
    Clock m_clock;
    std::chrono::steady_clock::time_point m_lastNews;
};

} // namespace vardelle
