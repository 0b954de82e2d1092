#pragma once

namespace vardelle {

// While an object of this class lives, a request from outside to end the
// program waits: on POSIX SIGTERM, SIGINT and SIGHUP are held and, when the
// last such object goes, acted on as they would have been at once. A save
// holds one, so that a program ended during a save lets it finish (or go
// back) first, and leaves neither a half-written file nor a file of its own.
class TerminationDeferred {
public:
    TerminationDeferred();
    ~TerminationDeferred();
    TerminationDeferred(const TerminationDeferred &) = delete;
    TerminationDeferred &operator=(const TerminationDeferred &) = delete;
};

} // namespace vardelle
