// What the browser pane and the round trip cost: the pane before and at the
// first navigation, a page load once the engine runs, and the time from a
// start to the translation in the box against the local test page.
#include "append_entry.h"
#include "engine_wait.h"
#include "failure_message.h"
#include "page_server.h"
#include "process_memory.h"
#include "translation_round_trip.h"
#include "web_engine_browser.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

using namespace vardelle;
using namespace vardelle::bench;
using namespace vardelle::test;

namespace {

PageServer *Server = nullptr;

constexpr int LoadTimeout = 30000;

// The pane before its first navigation: what the window pays for having it.
void BM_PaneBeforeFirstNavigation(benchmark::State &state)
{
    QWidget window;
    window.show();
    const double before = OwnResidentMiB();
    for (auto _ : state) {
        auto *pane = new QWidget(&window);
        auto browser = std::make_unique<WebEngineBrowser>(pane);
        benchmark::DoNotOptimize(browser->readyState());
        browser.reset();
        delete pane;
    }
    state.counters["rss_growth_MiB"] = OwnResidentMiB() - before;
}

// The first navigation of the process: the engine, its helper processes and
// the first page. Runs once; the figure only means something as the first
// benchmark of a run.
void BM_EngineStart(benchmark::State &state)
{
    const double ownBefore = OwnResidentMiB();
    const double treeBefore = TreeProportionalMiB();
    QWidget pane;
    pane.resize(1094, 156);
    pane.show();
    std::unique_ptr<WebEngineBrowser> browser;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        browser = std::make_unique<WebEngineBrowser>(&pane);
        browser->navigate(Server->address(QStringLiteral("/")));
        if (!WaitUntilLoaded(*browser, LoadTimeout))
            state.SkipWithError("the page did not load");
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    }
    state.counters["own_rss_growth_MiB"] = OwnResidentMiB() - ownBefore;
    state.counters["with_helpers_pss_growth_MiB"] = TreeProportionalMiB() - treeBefore;
}

// A new pane (view, profile, page process) and its first page, with the
// engine already running.
void BM_NewPaneFirstPage(benchmark::State &state)
{
    QWidget pane;
    pane.resize(1094, 156);
    pane.show();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        WebEngineBrowser browser(&pane);
        browser.navigate(Server->address(QStringLiteral("/")));
        if (!WaitUntilLoaded(browser, LoadTimeout))
            state.SkipWithError("the page did not load");
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    }
}

// From start() to the translation appended to the box, with timers of the
// given interval: 2000 ms as in the window, or short to show the engine's share.
void BM_StartToTranslation(benchmark::State &state)
{
    const int interval = static_cast<int>(state.range(0));
    QWidget pane;
    pane.resize(1094, 156);
    pane.show();
    QTextDocument memo8;
    WebEngineBrowser browser(&pane);
    TranslationRoundTrip roundTrip(browser,
        [] { return QStringLiteral("Хороший сервис и быстрый ответ.\nОтличный товар, рекомендую всем!\n"); });
    for (QTimer *timer : {&roundTrip.timer1(), &roundTrip.timer2()})
        timer->setInterval(interval);
    QObject::connect(&roundTrip, &TranslationRoundTrip::translationRead, &roundTrip,
        [&memo8](const QString &translation) { AppendEntry(memo8, translation); });
    QObject::connect(&roundTrip, &TranslationRoundTrip::failed, &roundTrip,
        [&state](const std::exception_ptr &failure) { state.SkipWithError(qPrintable(MessageOf(failure))); });

    // The engine is warm: a first round outside the measure.
    roundTrip.start(Server->address(QStringLiteral("/")));
    WaitFor([&] { return !roundTrip.isRunning(); }, LoadTimeout);

    for (auto _ : state) {
        const int entries = memo8.blockCount();
        QElapsedTimer clock;
        clock.start();
        roundTrip.start(Server->address(QStringLiteral("/")));
        if (!WaitFor([&] { return memo8.blockCount() > entries; }, LoadTimeout + 2 * interval))
            state.SkipWithError("no translation arrived");
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    }
}

} // namespace

BENCHMARK(BM_EngineStart)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaneBeforeFirstNavigation)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NewPaneFirstPage)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToTranslation)->Arg(2000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToTranslation)->Arg(10)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    PageServer pages;
    Server = &pages;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
