#pragma once

namespace vardelle {

// The few answers of the file system that decide how ReplaceFileContent
// saves on POSIX. A test stands in for them to reach, on any machine, the
// ways of saving that only some file systems take (a full disk is stood in
// for through UseDiskRoom).
struct SaveCalls {
    // Whether a file may be made with no name yet (O_TMPFILE); FAT, exFAT and
    // many FUSE file systems have no such files.
    bool namelessFiles = true;
    // Whether a file may be renamed in the folder; a FUSE file system can
    // refuse it ("Operation not permitted") while it takes new files.
    bool renames = true;
};

// The calls the saves make from now on; SaveCalls {} is the system's own.
void UseSaveCalls(const SaveCalls &calls);

} // namespace vardelle
