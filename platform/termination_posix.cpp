#include "termination.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace vardelle {

namespace {

// Signals whose default action ends the program (with or without a core
// file) and that come from outside or from a limit: not the faults of the
// program's own code (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS,
// SIGABRT), which cannot wait. SIGPIPE is left alone: a save writes no pipe.
std::vector<int> HeldSignals()
{
    std::vector<int> held {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
        SIGXCPU, SIGXFSZ, SIGIO, SIGPWR, SIGSTKFLT};
    // The C library keeps the first few for itself and moves SIGRTMIN past them.
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        held.push_back(signal);
    return held;
}

// One bit a signal number that came while held.
std::atomic<std::uint64_t> g_pending {0};

std::uint64_t Bit(int signal)
{
    return std::uint64_t {1} << (signal - 1);
}

// Who holds, and what was there before the first of them.
struct Holding {
    std::mutex lock;
    int holders = 0;
    std::vector<int> signals = HeldSignals();
    std::vector<struct sigaction> before = std::vector<struct sigaction>(signals.size());
};

Holding &TheHolding()
{
    static Holding holding;
    return holding;
}

void Hold(int signal, siginfo_t *info, void *)
{
    // A file-size limit sends SIGXFSZ to the writer itself, and the write
    // then fails with EFBIG: that is the save's to report, not a request.
    if (signal == SIGXFSZ && info != nullptr && info->si_code <= 0 && info->si_pid == ::getpid())
        return;
    g_pending.fetch_or(Bit(signal));
}

void InstallHolding(Holding &holding)
{
    struct sigaction holdingAction { };
    holdingAction.sa_sigaction = &Hold;
    holdingAction.sa_flags = SA_RESTART | SA_SIGINFO;
    sigfillset(&holdingAction.sa_mask);
    for (std::size_t i = 0; i < holding.signals.size(); ++i) {
        struct sigaction &before = holding.before[i];
        sigaction(holding.signals[i], nullptr, &before);
        // A request the program ignores (SIGHUP under nohup) stays ignored.
        if ((before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler == SIG_IGN)
            continue;
        sigaction(holding.signals[i], &holdingAction, nullptr);
    }
}

void RestoreBefore(Holding &holding)
{
    for (std::size_t i = 0; i < holding.signals.size(); ++i)
        sigaction(holding.signals[i], &holding.before[i], nullptr);
}

} // namespace

TerminationDeferred::TerminationDeferred()
{
    Holding &holding = TheHolding();
    const std::lock_guard<std::mutex> locked(holding.lock);
    if (holding.holders++ == 0)
        InstallHolding(holding);
}

TerminationDeferred::~TerminationDeferred()
{
    Holding &holding = TheHolding();
    std::uint64_t pending = 0;
    {
        const std::lock_guard<std::mutex> locked(holding.lock);
        if (--holding.holders != 0)
            return;
        RestoreBefore(holding);
        pending = g_pending.exchange(0);
    }
    // Each as if it came now, to the handler that was there.
    for (const int signal : holding.signals)
        if ((pending & Bit(signal)) != 0)
            raise(signal);
}

} // namespace vardelle
