// The generate commands on the real window: one review from short and from
// very long lists, and a large batch split into composing and filling the box.

#include "application.h"
#include "error_box.h"
#include "tform1.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>

#include <benchmark/benchmark.h>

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

// The whole command: clear both boxes, compose, put the batch into Memo6.
void BM_Button2Click_Batch(benchmark::State &state)
{
    FillLists(50);
    Form->findChild<QLineEdit *>(QStringLiteral("num"))->setText(QString::number(BatchSize));
    for (auto _ : state)
        Form->Button2Click();
    state.SetItemsProcessed(state.iterations() * BatchSize);
}
BENCHMARK(BM_Button2Click_Batch)->Unit(benchmark::kMillisecond)->Iterations(5);

// Its first half: composing the reviews into one text.
void BM_Batch_Compose(benchmark::State &state)
{
    FillLists(50);
    for (auto _ : state) {
        std::u16string batch;
        for (int i = 0; i < BatchSize; ++i) {
            batch += Form->reviewFromControls();
            batch += u"\r\n";
        }
        benchmark::DoNotOptimize(batch.data());
    }
    state.SetItemsProcessed(state.iterations() * BatchSize);
}
BENCHMARK(BM_Batch_Compose)->Unit(benchmark::kMillisecond)->Iterations(5);

// Its second half: clearing the box and putting the composed text into it.
void BM_Batch_IntoBox(benchmark::State &state)
{
    FillLists(50);
    std::u16string batch;
    for (int i = 0; i < BatchSize; ++i) {
        batch += Form->reviewFromControls();
        batch += u"\r\n";
    }
    auto *memo6 = Form->findChild<QPlainTextEdit *>(QStringLiteral("Memo6"));
    for (auto _ : state) {
        memo6->clear();
        memo6->setPlainText(QString::fromStdU16String(batch));
    }
    state.SetItemsProcessed(state.iterations() * BatchSize);
}
BENCHMARK(BM_Batch_IntoBox)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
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
