#include "temp_current_folder.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

namespace vardelle::test {

TempCurrentFolder::TempCurrentFolder() : m_previous(std::filesystem::current_path())
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vardelle-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder from " + pattern);
    m_path = std::filesystem::canonical(pattern);
    std::filesystem::current_path(m_path);
}

TempCurrentFolder::~TempCurrentFolder()
{
    std::error_code ignored;
    std::filesystem::current_path(m_previous, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

void TempCurrentFolder::write(const std::filesystem::path &relative, std::string_view bytes) const
{
    const std::filesystem::path target = m_path / relative;
    std::filesystem::create_directories(target.parent_path());
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        throw std::runtime_error("cannot write " + target.string());
}

} // namespace vardelle::test
