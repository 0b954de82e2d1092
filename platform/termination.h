#pragma once

namespace vardelle {

// While an object of this class lives, a request from outside to end the
// program waits. On POSIX every signal whose default action ends the program
// and that can be held is held (SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1,
// SIGUSR2, SIGALRM, SIGPWR, SIGXFSZ, the real-time signals ...; SIGKILL and
// SIGSTOP cannot be); when the last such object goes, the handlers that were
// there come back and each signal that came meanwhile is raised once, as if it
// had come then. A signal the program ignores stays ignored. SIGXFSZ that the
// program's own write brings about (a file-size limit) is not raised again:
// that write fails with EFBIG instead, which the save reports.
//
// A save holds one, so that a program ended during a save lets it finish (or
// go back) first, and leaves neither a half-written file nor a file of its
// own. Any thread may hold one, and several threads at once: the holders are
// counted, and only the first installs the holding handlers and only the last
// puts back what was there. Not for a signal handler, and a handler installed
// for one of these signals by other code while an object lives is replaced
// when the last object goes.
class TerminationDeferred {
public:
    TerminationDeferred();
    ~TerminationDeferred();
    TerminationDeferred(const TerminationDeferred &) = delete;
    TerminationDeferred &operator=(const TerminationDeferred &) = delete;
};

} // namespace vardelle
