#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>

namespace vardelle {

// The few answers of the file system that decide how ReplaceFileContent
// saves on POSIX. A test stands in for them to reach, on any machine, the
// ways of saving that only some file systems or a full disk take.
struct SaveCalls {
    // Whether a file may be made with no name yet (O_TMPFILE); FAT, exFAT and
    // many FUSE file systems have no such files.
    bool namelessFiles = true;
    // pwrite(2): every byte of a save goes through it.
    ssize_t (*writeAt)(int fd, const void *bytes, std::size_t size, off_t offset) = &::pwrite;
};

// The calls the saves make from now on; SaveCalls {} is the system's own.
void UseSaveCalls(const SaveCalls &calls);

} // namespace vardelle
