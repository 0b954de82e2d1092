#include "termination.h"

#include <signal.h>

#include <array>
#include <atomic>

namespace vardelle {

namespace {

constexpr std::array<int, 3> Deferred {SIGTERM, SIGINT, SIGHUP};

// How many deferrals live; the first installs the handler, the last puts
// back what was there.
std::atomic<int> g_depth {0};
// The first request that came meanwhile, or 0.
std::atomic<int> g_pending {0};
std::array<struct sigaction, Deferred.size()> g_before {};

void Hold(int signal)
{
    int none = 0;
    g_pending.compare_exchange_strong(none, signal);
}

} // namespace

TerminationDeferred::TerminationDeferred()
{
    if (g_depth.fetch_add(1) != 0)
        return;
    struct sigaction holding { };
    holding.sa_handler = &Hold;
    holding.sa_flags = SA_RESTART;
    sigfillset(&holding.sa_mask);
    for (std::size_t i = 0; i < Deferred.size(); ++i) {
        sigaction(Deferred[i], nullptr, &g_before[i]);
        // A request the program ignores (SIGHUP under nohup) stays ignored.
        if (g_before[i].sa_handler != SIG_IGN)
            sigaction(Deferred[i], &holding, nullptr);
    }
}

TerminationDeferred::~TerminationDeferred()
{
    if (g_depth.fetch_sub(1) != 1)
        return;
    for (std::size_t i = 0; i < Deferred.size(); ++i)
        sigaction(Deferred[i], &g_before[i], nullptr);
    if (const int signal = g_pending.exchange(0); signal != 0)
        raise(signal);
}

} // namespace vardelle
