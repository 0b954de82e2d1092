#include "cp1251_locale.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vardelle::test {

namespace {

// The folder that holds the compiled locale, removed when the tests end;
// empty when it could not be built.
class CompiledLocaleFolder {
public:
    CompiledLocaleFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vardelle-locale-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        m_path = pattern;
        // localedef may warn and still build the locale (exit status 1), so
        // only the compiled folder counts.
        const std::string command
            = "localedef -i ru_RU -f CP1251 '" + (m_path / "ru_RU.CP1251").string() + "' >/dev/null 2>&1";
        [[maybe_unused]] const int ignored = std::system(command.c_str());
        if (!std::filesystem::is_directory(m_path / "ru_RU.CP1251"))
            m_path.clear();
    }
    ~CompiledLocaleFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    CompiledLocaleFolder(const CompiledLocaleFolder &) = delete;
    CompiledLocaleFolder &operator=(const CompiledLocaleFolder &) = delete;

    static const std::filesystem::path &path()
    {
        static const CompiledLocaleFolder folder;
        return folder.m_path;
    }

private:
    std::filesystem::path m_path;
};

} // namespace

ScopedCp1251Locale::ScopedCp1251Locale()
{
    const std::filesystem::path &folder = CompiledLocaleFolder::path();
    if (folder.empty())
        return;
    if (const char *previous = std::getenv("LOCPATH"))
        m_previousLocPath = previous;
    ::setenv("LOCPATH", folder.c_str(), 1);
    m_locale.emplace("ru_RU.CP1251");
}

ScopedCp1251Locale::~ScopedCp1251Locale()
{
    if (!m_locale)
        return;
    // LOCPATH first, so that the locale switched back to comes from the system.
    if (m_previousLocPath)
        ::setenv("LOCPATH", m_previousLocPath->c_str(), 1);
    else
        ::unsetenv("LOCPATH");
    m_locale.reset();
}

} // namespace vardelle::test
