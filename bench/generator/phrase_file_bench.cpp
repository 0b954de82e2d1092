#include "phrase_file.h"
#include "sample_phrases.h"

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace vardelle::bench {

namespace {

constexpr std::size_t FileLines = 1'000'000;

// A phrase file of a million lines in a temporary folder, written once and
// removed when the benchmarks end.
class LargePhraseFile {
public:
    LargePhraseFile()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vardelle-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a temporary folder");
        m_folder = pattern;
        m_bytes = SamplePhraseFile(FileLines);
        std::ofstream file(path(), std::ios::binary);
        file.write(m_bytes.data(), static_cast<std::streamsize>(m_bytes.size()));
        if (!file)
            throw std::runtime_error("cannot write " + path().string());
    }
    ~LargePhraseFile()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    LargePhraseFile(const LargePhraseFile &) = delete;
    LargePhraseFile &operator=(const LargePhraseFile &) = delete;

    static const LargePhraseFile &instance()
    {
        static const LargePhraseFile file;
        return file;
    }

    std::filesystem::path path() const { return m_folder / "1.txt"; }
    const std::string &bytes() const { return m_bytes; }

private:
    std::filesystem::path m_folder;
    std::string m_bytes;
};

void ReportFile(benchmark::State &state, std::size_t bytes)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
    state.counters["lines"] = benchmark::Counter(static_cast<double>(FileLines));
    state.counters["file_MB"] = benchmark::Counter(static_cast<double>(bytes) / 1e6);
}

// Reading a million-line file from disk (the page cache, after the first
// round) and decoding it, as ReadPhraseFilesInto does for each list.
void BM_ReadPhraseFile(benchmark::State &state)
{
    const LargePhraseFile &file = LargePhraseFile::instance();
    for (auto _ : state) {
        std::u16string text = ReadPhraseFile(file.path());
        benchmark::DoNotOptimize(text);
    }
    ReportFile(state, file.bytes().size());
}
BENCHMARK(BM_ReadPhraseFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes without the mark, decoded in the locale's character set.
void BM_DecodeMarklessPhraseText(benchmark::State &state)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    const std::string_view bytes = std::string_view(LargePhraseFile::instance().bytes()).substr(3);
    for (auto _ : state) {
        std::u16string text = DecodePhraseText(bytes);
        benchmark::DoNotOptimize(text);
    }
    std::setlocale(LC_ALL, "C");
    ReportFile(state, bytes.size());
}
BENCHMARK(BM_DecodeMarklessPhraseText)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

} // namespace vardelle::bench
