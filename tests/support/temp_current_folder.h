#pragma once

#include <filesystem>
#include <string_view>

namespace vardelle::test {

// A fresh empty folder that is the process's current folder for as long as
// this object lives; the previous current folder comes back and the folder
// is removed afterwards.
class TempCurrentFolder {
public:
    TempCurrentFolder();
    ~TempCurrentFolder();
    TempCurrentFolder(const TempCurrentFolder &) = delete;
    TempCurrentFolder &operator=(const TempCurrentFolder &) = delete;

    // The folder's absolute path, with no symbolic link in it.
    const std::filesystem::path &path() const { return m_path; }

    // Writes `bytes` to `relative` below the folder, creating its parents.
    void write(const std::filesystem::path &relative, std::string_view bytes) const;

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_path;
};

} // namespace vardelle::test
