// Start-up over the lists users keep and the worst phrase lists the program
// accepts: each case writes six phrase files and times the whole program
// (bench_app_startup_probe) from its start until its window has been shown
// and its lists are whole. The counters say when the window was shown
// (shown_ms), when the lists were whole (whole_ms), the longest the events
// waited in between (worst_wait_ms) and the process's peak memory (peak_mb).
// The yardsticks: a bare Qt window; for the lists that come with the program,
// the smallest Qt window that shows the same text (bench_app_text_window: one
// QPlainTextEdit holding the six lists, a combo box and two buttons); for the
// lists users keep, six plain QPlainTextEdit given the same text
// (bench_app_plain_editors). The program and its yardstick also run in turn,
// pair by pair, for the medians of the ratios of their wall and processor
// times (wall_ratio, cpu_ratio: the program's over the yardstick's). Run it
// on a display:
//   xvfb-run -a bench/app/bench_app_startup_inputs

#include "list_bounds.h"
#include "phrase_file.h"
#include "quit_when_shown.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <random>
#include <vector>

namespace {

using vardelle::ListBounds;
using vardelle::PhraseFileLimit;

const QByteArray Utf8Mark = "\xEF\xBB\xBF";

// `mark` and then whole lines of `line` (which ends with its line break), as
// many as a phrase file and a list both take.
QByteArray FullFileOf(const QByteArray &line, const QByteArray &mark = {})
{
    const auto room = PhraseFileLimit - static_cast<std::size_t>(mark.size());
    const auto lines
        = std::min<std::size_t>(ListBounds::MostLines, room / static_cast<std::size_t>(line.size()));
    return mark + line.repeated(static_cast<qsizetype>(lines));
}

// A line of exactly LongestLine UTF-16 units drawn in turn from `characters`,
// which are one unit each.
QByteArray LongestLineOf(const QString &characters)
{
    QString line;
    for (std::size_t i = 0; i < ListBounds::LongestLine; ++i)
        line += characters.at(static_cast<qsizetype>(i % characters.size()));
    return line.toUtf8() + '\n';
}

// Letters each under as many accents as a character may take.
QByteArray LongestCharacters()
{
    const QString character = QLatin1Char('a') + QString(ListBounds::LongestCharacter - 1, QChar(0x0301));
    return character.repeated(ListBounds::LongestLine / ListBounds::LongestCharacter).toUtf8() + '\n';
}

// Cyrillic words of three to seven letters drawn from `random`, joined by
// spaces until the line reaches `letters` letters or more.
QString Words(std::minstd_rand &random, int letters)
{
    static const QString alphabet = QStringLiteral("абвгдежзийклмнопрстуфхцчшщэюя");
    QString line;
    while (line.size() < letters) {
        if (!line.isEmpty())
            line += QLatin1Char(' ');
        for (auto length = 3 + random() % 5; length > 0; --length)
            line += alphabet.at(static_cast<qsizetype>(random() % alphabet.size()));
    }
    return line;
}

// A mebibyte of lines as users keep them, in UTF-8 with its mark, CR LF after
// each line: phrases of some `letters` letters each, two bytes a letter.
QByteArray KeptList(int number, int letters)
{
    std::minstd_rand random(static_cast<std::minstd_rand::result_type>(number));
    QByteArray file = Utf8Mark;
    for (;;) {
        const QByteArray line = Words(random, letters).toUtf8() + "\r\n";
        if (static_cast<std::size_t>(file.size() + line.size()) > PhraseFileLimit)
            return file;
        file += line;
    }
}

QByteArray ShippedList(int number)
{
    QFile shipped(QStringLiteral(VARDELLE_SHIPPED_LISTS "/%1.txt").arg(number));
    return shipped.open(QIODevice::ReadOnly) ? shipped.readAll() : QByteArray();
}

struct Input {
    const char *name;
    std::function<QByteArray(int number)> file; // of list `number`
};

// Short phrases (some 22 bytes a line, about 47,000 lines), medium ones
// (some 58 bytes, about 18,000) and lines of 5,000 letters, of which the
// composer uses the first 4,096.
const Input KeptInputs[] = {
    {"kept_short_phrases", [](int number) { return KeptList(number, 9); }},
    {"kept_medium_phrases", [](int number) { return KeptList(number, 26); }},
    {"kept_long_lines",
        [](int number) {
            std::minstd_rand random(static_cast<std::minstd_rand::result_type>(number));
            QByteArray file = Utf8Mark;
            const QString letters = QStringLiteral("абвгдежзийклмнопрстуфхцчшщэюя");
            QString line(5000, QChar());
            while (static_cast<std::size_t>(file.size()) + 2 * 5000 + 2 <= PhraseFileLimit) {
                for (QChar &letter : line)
                    letter = letters.at(static_cast<qsizetype>(random() % letters.size()));
                file += line.toUtf8() + "\r\n";
            }
            return file;
        }},
};

const Input Inputs[] = {
    {"shipped_lists", ShippedList},
    {"most_empty_lines", [](int) { return QByteArray("\n").repeated(ListBounds::MostLines); }},
    {"most_lines_filling_the_file",
        [](int) {
            const auto length = PhraseFileLimit / ListBounds::MostLines;
            return FullFileOf(QByteArray(static_cast<qsizetype>(length - 1), 'x') + '\n');
        }},
    {"longest_lines_latin", [](int) { return FullFileOf(LongestLineOf(QStringLiteral("x"))); }},
    // A script run a character: every character is shaped on its own, with
    // fonts found for ten scripts and text in both directions.
    {"longest_lines_ten_scripts",
        [](int) { return FullFileOf(LongestLineOf(QStringLiteral("aяαبאअ中ก한ა")), Utf8Mark); }},
    {"longest_characters", [](int) { return FullFileOf(LongestCharacters(), Utf8Mark); }},
};

// The lists that come with the program.
const Input &ShippedLists = Inputs[0];

QString BuiltProgram(const char *name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name);
}

// What a run of a probe says of itself, in milliseconds and megabytes.
struct Run {
    double seconds = 0; // the whole run
    double cpuSeconds = 0; // the processor time it took
    double shownMs = 0; // from the start until the window was shown
    double wholeMs = 0; // until the lists were whole
    double worstWaitMs = 0;
    double peakMb = 0;
};

// The processor time that the finished child processes have taken so far,
// in seconds: on a machine that others share, the part of the wall time that
// is the program's own.
double ChildrenCpuSeconds()
{
    rusage usage {};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval &time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// One whole run of `program` in `folder`; false when it failed.
bool RunOnce(const QString &program, const QString &folder, Run &run)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const double cpuBefore = ChildrenCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    const qint64 startedAt = vardelle::bench::MonotonicMilliseconds();
    process.start(program, {});
    const bool finished = process.waitForFinished(120'000);
    run.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    run.cpuSeconds = ChildrenCpuSeconds() - cpuBefore;
    QString said = QString::fromLatin1(process.readAllStandardOutput());
    QTextStream figures(&said);
    qint64 shownAt = 0;
    qint64 wholeAt = 0;
    qint64 worstWait = 0;
    qint64 peakKb = 0;
    figures >> shownAt >> wholeAt >> worstWait >> peakKb;
    run.shownMs = static_cast<double>(shownAt - startedAt);
    run.wholeMs = static_cast<double>(wholeAt - startedAt);
    run.worstWaitMs = static_cast<double>(worstWait);
    run.peakMb = static_cast<double>(peakKb) / 1024;
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0
        && figures.status() == QTextStream::Ok;
}

// Wall time per run as the measure; the program's own processor time as a
// counter.
void Time(benchmark::State &state, const QString &program, const QString &folder)
{
    Run sum;
    for (auto _ : state) {
        Run run;
        if (!RunOnce(program, folder, run)) {
            state.SkipWithError("the program failed or did not show its lists");
            return;
        }
        state.SetIterationTime(run.seconds);
        sum.cpuSeconds += run.cpuSeconds;
        sum.shownMs += run.shownMs;
        sum.wholeMs += run.wholeMs;
        sum.worstWaitMs = std::max(sum.worstWaitMs, run.worstWaitMs);
        sum.peakMb = std::max(sum.peakMb, run.peakMb);
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = benchmark::Counter(sum.cpuSeconds * 1e3 / runs);
    state.counters["shown_ms"] = benchmark::Counter(sum.shownMs / runs);
    state.counters["whole_ms"] = benchmark::Counter(sum.wholeMs / runs);
    state.counters["worst_wait_ms"] = benchmark::Counter(sum.worstWaitMs);
    if (sum.peakMb > 0)
        state.counters["peak_mb"] = benchmark::Counter(sum.peakMb);
}

double Median(std::vector<double> figures)
{
    std::sort(figures.begin(), figures.end());
    const std::size_t middle = figures.size() / 2;
    return figures.size() % 2 == 1 ? figures[middle] : (figures[middle - 1] + figures[middle]) / 2;
}

// `program` and `yardstick` in turn, a pair an iteration, so that a drift in
// the machine's speed touches both alike: the wall time per run is the
// program's; the counters, the medians of each one's wall and processor
// times and of their ratios pair by pair.
void TimeInPairs(
    benchmark::State &state, const QString &program, const QString &yardstick, const QString &folder)
{
    std::vector<double> wall[2];
    std::vector<double> cpu[2];
    std::vector<double> wallRatios;
    std::vector<double> cpuRatios;
    for (auto _ : state) {
        Run runs[2];
        if (!RunOnce(program, folder, runs[0]) || !RunOnce(yardstick, folder, runs[1])) {
            state.SkipWithError("a program failed or did not show its lists");
            return;
        }
        state.SetIterationTime(runs[0].seconds);
        for (int side = 0; side < 2; ++side) {
            wall[side].push_back(runs[side].seconds * 1e3);
            cpu[side].push_back(runs[side].cpuSeconds * 1e3);
        }
        wallRatios.push_back(runs[0].seconds / runs[1].seconds);
        cpuRatios.push_back(runs[0].cpuSeconds / std::max(runs[1].cpuSeconds, 1e-6));
    }
    state.counters["wall_ms"] = Median(wall[0]);
    state.counters["cpu_ms"] = Median(cpu[0]);
    state.counters["yardstick_wall_ms"] = Median(wall[1]);
    state.counters["yardstick_cpu_ms"] = Median(cpu[1]);
    state.counters["wall_ratio"] = Median(wallRatios);
    state.counters["cpu_ratio"] = Median(cpuRatios);
}

// Six phrase files from `input` in a new folder's ru/; false when they
// cannot be written.
bool WritePhraseFiles(const Input &input, const QTemporaryDir &folder)
{
    QDir(folder.path()).mkdir(QStringLiteral("ru"));
    for (int number = 1; number <= 6; ++number) {
        const QByteArray bytes = input.file(number);
        QFile list(folder.filePath(QStringLiteral("ru/%1.txt").arg(number)));
        if (bytes.size() > static_cast<qsizetype>(PhraseFileLimit) || !list.open(QIODevice::WriteOnly)
            || list.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

// Runs `timing` in a folder that holds the phrase files of `input`.
void WithLists(
    benchmark::State &state, const Input &input, const std::function<void(const QString &)> &timing)
{
    state.SetLabel(input.name);
    QTemporaryDir folder;
    if (!WritePhraseFiles(input, folder)) {
        state.SkipWithError("cannot write the phrase files");
        return;
    }
    timing(folder.path());
}

void TimeWithLists(benchmark::State &state, const Input &input, const char *program)
{
    WithLists(state, input, [&](const QString &folder) { Time(state, BuiltProgram(program), folder); });
}

void TimeInPairsWithLists(benchmark::State &state, const Input &input, const char *yardstick)
{
    WithLists(state, input, [&](const QString &folder) {
        TimeInPairs(state, BuiltProgram("bench_app_startup_probe"), BuiltProgram(yardstick), folder);
    });
}

void BM_BareWindow(benchmark::State &state)
{
    Time(state, BuiltProgram("bench_app_bare_window"), QDir::currentPath());
}
BENCHMARK(BM_BareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TextWindow(benchmark::State &state)
{
    TimeWithLists(state, ShippedLists, "bench_app_text_window");
}
BENCHMARK(BM_TextWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The program with the lists that come with it against the text window.
void BM_StartAgainstTextWindow(benchmark::State &state)
{
    TimeInPairsWithLists(state, ShippedLists, "bench_app_text_window");
}
BENCHMARK(BM_StartAgainstTextWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_StartWithKeptLists(benchmark::State &state)
{
    TimeWithLists(state, KeptInputs[state.range(0)], "bench_app_startup_probe");
}
BENCHMARK(BM_StartWithKeptLists)
    ->DenseRange(0, static_cast<int>(std::size(KeptInputs)) - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_PlainEditorsWithKeptLists(benchmark::State &state)
{
    TimeWithLists(state, KeptInputs[state.range(0)], "bench_app_plain_editors");
}
BENCHMARK(BM_PlainEditorsWithKeptLists)
    ->DenseRange(0, static_cast<int>(std::size(KeptInputs)) - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The program with the lists users keep against the plain editors.
void BM_StartAgainstPlainEditors(benchmark::State &state)
{
    TimeInPairsWithLists(state, KeptInputs[state.range(0)], "bench_app_plain_editors");
}
BENCHMARK(BM_StartAgainstPlainEditors)
    ->DenseRange(0, static_cast<int>(std::size(KeptInputs)) - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);

void BM_StartWithLists(benchmark::State &state)
{
    TimeWithLists(state, Inputs[state.range(0)], "bench_app_startup_probe");
}
BENCHMARK(BM_StartWithLists)
    ->DenseRange(0, static_cast<int>(std::size(Inputs)) - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
