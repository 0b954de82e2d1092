/*
 * Gives a test a folder of its own to work in. The constructor notes the current folder, makes a
 * randomly named one and enters it; write() fills it by absolute path, and the destructor goes
 * back before deleting it.
 */
#include "temp_current_folder.h"

#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

namespace vardelle::test {

namespace {

// A new folder under the system's temporary folder, with a name nobody can
// guess ahead, that only its owner may enter.
std::filesystem::path NewPrivateFolder()
{
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device source;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate = base / ("vardelle-test-" + std::to_string(source()));
        // False means the name is already a folder, so another number is tried; other errors
        // throw.
        if (std::filesystem::create_directory(candidate)) {
            std::filesystem::permissions(candidate, std::filesystem::perms::owner_all);
            return candidate;
        }
    }
    throw std::runtime_error("cannot create a temporary folder in " + base.string());
}

} // namespace

TempCurrentFolder::TempCurrentFolder()
    : m_previous(std::filesystem::current_path()), m_path(std::filesystem::canonical(NewPrivateFolder()))
{
    std::filesystem::current_path(m_path);
}

TempCurrentFolder::~TempCurrentFolder()
{
    std::error_code ignored;
    // Leaves the folder first, since Windows does not remove a process's current folder. The error
    // code keeps both calls from throwing out of the destructor.
    std::filesystem::current_path(m_previous, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

void TempCurrentFolder::write(const std::filesystem::path &relative, std::string_view bytes) const
{
    // An absolute `relative` would replace m_path here and land outside the folder.
    const std::filesystem::path target = m_path / relative;
    std::filesystem::create_directories(target.parent_path());
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        throw std::runtime_error("cannot write " + target.string());
}

} // namespace vardelle::test
