// The generate commands on the real window: one review from short and from
// very long lists, and batches of 100,000 and 1,000,000 reviews.

#include "application.h"
#include "error_box.h"
#include "line_break.h"
#include "tform1.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

vardelle::TForm1 *Form = nullptr;

// Lists of `lines` phrases of about the length of the real ones.
void FillLists(int lines)
{
    static int filled = -1;
    if (filled == lines)
        return;
    const auto editors = Form->listEditors();
    for (std::size_t list = 0; list < editors.size(); ++list) {
        QString text;
        text.reserve(qsizetype(lines) * 40);
        for (int i = 0; i < lines; ++i)
            text += QStringLiteral("Фраза номер %1 из списка %2, вполне обычная\r\n").arg(i).arg(list + 1);
        editors[list]->setPlainText(text);
    }
    filled = lines;
}

void BM_Button1Click(benchmark::State &state)
{
    FillLists(int(state.range(0)));
    for (auto _ : state)
        Form->Button1Click();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Button1Click)->Arg(50)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

constexpr int BatchSize = 100'000;

// The whole command as a user runs it: clear both boxes, then compose a slice
// at a time between events until the batch is in Memo6. Also measured: the
// longest the window goes without handling its events, and the process's peak
// memory (the batch's own when run alone, e.g. --benchmark_filter=1000000).
void BM_Button2Click_Batch(benchmark::State &state)
{
    const auto count = int(state.range(0));
    FillLists(50);
    Form->findChild<QLineEdit *>(QStringLiteral("num"))->setText(QString::number(count));
    qint64 longestTurnNs = 0;
    for (auto _ : state) {
        Form->Button2Click();
        QElapsedTimer turn;
        while (Form->batchRunning()) {
            turn.start();
            QCoreApplication::processEvents();
            longestTurnNs = std::max(longestTurnNs, turn.nsecsElapsed());
        }
    }
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["longest_turn_ms"] = double(longestTurnNs) / 1e6;
    state.counters["peak_MiB"] = double(usage.ru_maxrss) / 1024;
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Button2Click_Batch)->Arg(BatchSize)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Button2Click_Batch)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);

// For comparison, the way a small batch goes, in two halves. First composing
// the reviews into one text.
void BM_Batch_Compose(benchmark::State &state)
{
    FillLists(50);
    for (auto _ : state) {
        std::u16string batch;
        for (int i = 0; i < BatchSize; ++i) {
            batch += Form->reviewFromControls();
            batch += vardelle::TextLineBreak;
        }
        benchmark::DoNotOptimize(batch.data());
    }
    state.SetItemsProcessed(state.iterations() * BatchSize);
}
BENCHMARK(BM_Batch_Compose)->Unit(benchmark::kMillisecond)->Iterations(5);

// Then clearing the box and putting the composed text into it at once.
void BM_Batch_IntoBox(benchmark::State &state)
{
    FillLists(50);
    std::u16string batch;
    for (int i = 0; i < BatchSize; ++i) {
        batch += Form->reviewFromControls();
        batch += vardelle::TextLineBreak;
    }
    auto *memo6 = Form->findChild<QPlainTextEdit *>(QStringLiteral("Memo6"));
    for (auto _ : state) {
        memo6->clear();
        memo6->setPlainText(QString::fromStdU16String(batch));
    }
    state.SetItemsProcessed(state.iterations() * BatchSize);
}
BENCHMARK(BM_Batch_IntoBox)->Unit(benchmark::kMillisecond)->Iterations(5);

// Offscreen, on a screen of 1920x1080 that holds the window as laid out (the
// platform's own is 800x600, where the window would scroll), described in a
// file in `folder`: the platform reads its name as Latin-1, which a temporary
// folder spells where a checkout's folder may not.
QByteArray OffscreenDesktop(const QTemporaryDir &folder)
{
    QFile screens(folder.filePath(QStringLiteral("desktop_screen.json")));
    if (!screens.open(QIODevice::WriteOnly))
        return "offscreen";
    screens.write(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1920, "height": 1080,)"
                  R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    return "offscreen:configfile=" + screens.fileName().toLatin1();
}

} // namespace

int main(int argc, char *argv[])
{
    const QTemporaryDir screens;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", OffscreenDesktop(screens));
    vardelle::Application app(argc, argv);
    // The lists are filled by the benchmarks; a missing ru/ is no concern here.
    vardelle::SetFailureReporter([](const QString &, const QString &) {});

    benchmark::Initialize(&argc, argv);
    const auto form = std::make_unique<vardelle::TForm1>();
    Form = form.get();
    form->show();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
