// What the browser pane and the round trip cost: the pane before and at the
// first navigation, a page load once the engine runs, and the time from a
// start to the translation in the box against the local test page.
#include "append_entry.h"
#include "built_engine.h"
#include "engine_wait.h"
#include "failure_message.h"
#include "page_server.h"
#include "process_memory.h"
#include "translation_round_trip.h"
#include "web_engine_browser.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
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

// The longest time the event loop was held up while it lives: how long the
// window would not answer.
class StallMeter {
public:
    StallMeter()
    {
        m_clock.start();
        QObject::connect(&m_tick, &QTimer::timeout, &m_tick,
            [this] { m_longest = std::max(m_longest, m_clock.restart()); });
        m_tick.start(10);
    }
    double longestMs() const { return static_cast<double>(m_longest); }

private:
    QElapsedTimer m_clock;
    QTimer m_tick;
    qint64 m_longest = 0;
};

// A translation of the given length, one line, from the page into a shown,
// word-wrapping box of Memo8's size: the longest the window stops answering,
// and the time from start to the round's end (the entry shown, or refused).
void BM_LongTranslationToTheBox(benchmark::State &state)
{
    const auto size = state.range(0);
    QPlainTextEdit memo8;
    memo8.resize(1094, 77);
    memo8.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo8.show();
    QWidget pane;
    WebEngineBrowser browser(&pane);
    TranslationRoundTrip roundTrip(browser, [] { return QStringLiteral("Хороший сервис"); });
    for (QTimer *timer : {&roundTrip.timer1(), &roundTrip.timer2()})
        timer->setInterval(10);
    QObject::connect(&roundTrip, &TranslationRoundTrip::translationRead, &roundTrip,
        [&memo8](const QString &translation) { AppendEntry(*memo8.document(), translation); });
    bool refused = false;
    QObject::connect(&roundTrip, &TranslationRoundTrip::failed, &roundTrip,
        [&refused](const std::exception_ptr &) { refused = true; });

    double longestStall = 0;
    for (auto _ : state) {
        memo8.clear();
        QElapsedTimer clock;
        clock.start();
        const StallMeter stalls;
        roundTrip.start(Server->address(QStringLiteral("/long?size=%1").arg(size)));
        if (!WaitFor([&] { return !roundTrip.isRunning(); }, 10 * LoadTimeout))
            state.SkipWithError("the round did not end");
        memo8.repaint();
        QCoreApplication::processEvents();
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        longestStall = std::max(longestStall, stalls.longestMs());
    }
    state.counters["longest_stall_ms"] = longestStall;
    state.counters["refused"] = refused ? 1 : 0;
}

} // namespace

BENCHMARK(BM_EngineStart)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaneBeforeFirstNavigation)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NewPaneFirstPage)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToTranslation)->Arg(2000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToTranslation)->Arg(10)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongTranslationToTheBox)
    ->Arg(TranslationRoundTrip::LongestEntry)
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    UseBuiltEngine();
    PageServer pages;
    Server = &pages;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
