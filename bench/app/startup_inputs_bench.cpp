// Start-up over the worst phrase lists the program accepts: each case writes
// six phrase files at the bounds of what a list may hold and times the whole
// program (bench_app_startup_probe) from its start until its window has been
// shown with the lists loaded. A bare Qt window and the lists that come with
// the program are the yardsticks. Run it on a display or offscreen:
//   QT_QPA_PLATFORM=offscreen bench/app/bench_app_startup_inputs

#include "list_bounds.h"
#include "phrase_file.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <functional>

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

QByteArray ShippedList(int number)
{
    QFile shipped(QStringLiteral(VARDELLE_SHIPPED_LISTS "/%1.txt").arg(number));
    return shipped.open(QIODevice::ReadOnly) ? shipped.readAll() : QByteArray();
}

struct Input {
    const char *name;
    std::function<QByteArray(int number)> file; // of list `number`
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

QString BuiltProgram(const char *name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name);
}

// One whole run of `program` in `folder`; false when it failed.
bool RunOnce(const QString &program, const QString &folder, double &seconds)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    const bool finished = process.waitForFinished(120'000);
    seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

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

// Wall time per run as the measure; the program's own processor time as a
// counter.
void Time(benchmark::State &state, const QString &program, const QString &folder)
{
    const double cpuBefore = ChildrenCpuSeconds();
    for (auto _ : state) {
        double seconds = 0;
        if (!RunOnce(program, folder, seconds)) {
            state.SkipWithError("the program failed or did not show its lists");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["cpu_ms"] = benchmark::Counter(
        (ChildrenCpuSeconds() - cpuBefore) * 1e3 / static_cast<double>(state.iterations()));
}

void BM_BareWindow(benchmark::State &state)
{
    Time(state, BuiltProgram("bench_app_bare_window"), QDir::currentPath());
}
BENCHMARK(BM_BareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StartWithLists(benchmark::State &state)
{
    const Input &input = Inputs[state.range(0)];
    state.SetLabel(input.name);
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("ru"));
    for (int number = 1; number <= 6; ++number) {
        const QByteArray bytes = input.file(number);
        QFile list(folder.filePath(QStringLiteral("ru/%1.txt").arg(number)));
        if (bytes.size() > static_cast<qsizetype>(PhraseFileLimit) || !list.open(QIODevice::WriteOnly)
            || list.write(bytes) != bytes.size()) {
            state.SkipWithError("cannot write the phrase files");
            return;
        }
    }
    Time(state, BuiltProgram("bench_app_startup_probe"), folder.path());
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
