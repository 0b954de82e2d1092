#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vardelle {

// What a file carries beside its owner and mode, read from one file to be
// given to the file that takes its place: the extended attributes (the POSIX
// ACL, system.posix_acl_access, and a file capability among them) and the
// flags a user sets with chattr that belong to a file rather than to its
// folder or its file system's keeping (file_attributes_linux.cpp lists them).
class FileAttributes {
public:
    // Those of `fd`, or nothing where the system does not let them be read.
    static std::optional<FileAttributes> of(int fd);

    // Makes those of `fd` exactly these: what it has of its own (an ACL
    // inherited from the folder) goes, and every one of these comes. False
    // where the system refuses one, as a file system without flags or
    // attributes does when there are some to give.
    bool giveTo(int fd) const;

private:
    std::vector<std::pair<std::string, std::string>> m_extended;
    // The kept flags, or nothing for a file system that has none.
    std::optional<int> m_flags;
};

} // namespace vardelle
