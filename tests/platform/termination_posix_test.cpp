// Requests to end the program held while a save runs, from many threads at
// once: whatever the order in which they come and go, the handler that was
// there before is there again afterwards.
#include "termination.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <thread>
#include <vector>

namespace vardelle {
namespace {

std::atomic<int> g_seen {0};

void Seen(int)
{
    ++g_seen;
}

struct SignalHandler {
    explicit SignalHandler(int signal) : m_signal(signal)
    {
        struct sigaction mine { };
        mine.sa_handler = &Seen;
        sigaction(signal, &mine, &m_before);
    }
    ~SignalHandler() { sigaction(m_signal, &m_before, nullptr); }
    SignalHandler(const SignalHandler &) = delete;
    SignalHandler &operator=(const SignalHandler &) = delete;

private:
    int m_signal;
    struct sigaction m_before { };
};

void (*HandlerOf(int signal))(int)
{
    struct sigaction now { };
    sigaction(signal, nullptr, &now);
    return now.sa_handler;
}

// Threads that each hold and let go many times, overlapping at random: the
// first holder's handler must never be taken for the one to put back.
TEST(TerminationDeferred, ThreadsHoldingAtOnceLeaveTheHandlerAsItWas)
{
    const SignalHandler handler(SIGUSR1);
    std::vector<std::thread> threads;
    std::atomic<bool> go {false};
    for (int thread = 0; thread < 4; ++thread)
        threads.emplace_back([&go] {
            while (!go.load()) { }
            for (int round = 0; round < 5000; ++round) {
                const TerminationDeferred deferred;
            }
        });
    go = true;
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(HandlerOf(SIGUSR1), &Seen);
    g_seen = 0;
    raise(SIGUSR1);
    EXPECT_EQ(g_seen.load(), 1);
}

// A request held by two holders at once comes once, when the last lets go.
TEST(TerminationDeferred, ComesOnceWhenTheLastHolderLetsGo)
{
    const SignalHandler handler(SIGUSR2);
    g_seen = 0;
    {
        const TerminationDeferred outer;
        std::thread([] {
            const TerminationDeferred inner;
            raise(SIGUSR2);
            raise(SIGUSR2);
        }).join();
        EXPECT_EQ(g_seen.load(), 0);
    }
    EXPECT_EQ(g_seen.load(), 1);
    EXPECT_EQ(HandlerOf(SIGUSR2), &Seen);
}

} // namespace
} // namespace vardelle
