// Graph benchmarks on long recordings at 1 s (made once into a cache folder): one redraw of a
// plot about 1000 pixels wide at several zoom levels, through the files' summaries and through
// the plain scan of every sample; opening a recording of 10,000 files up to its first drawn
// window; sylmo-cli plot of a year.
#include "channels/ChanConf.h"
#include "graph/ui/LoggerView.h"
#include "recording/LoggerDoc.h"
#include "recording/SampleSummary.h"
#include "shell/Profile.h"
#include "shell/ResourceLibrary.h"
#include "support/BenchRecording.h"
#include "support/QuietViewFrame.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

const BenchRecordingPlan kYear{"year-8-channels", 365, 8};
const BenchRecordingPlan kDay{"day-100-channels", 1, 100};
const BenchRecordingPlan kTenThousandFiles{"ten-thousand-files", 417, 1};
const BenchRecordingPlan kUnevenYear{"year-6-channels-uneven", 365, 6, true};

// A cached recording opened as the window opens it, with the texts and pictures of the
// resource library.
class OpenedRecording
{
public:
    explicit OpenedRecording(const BenchRecordingPlan& plan) : m_dir(CachedBenchRecording(plan))
    {
        m_resources.Load(testing_support::BinDir(), 0x0409);
        SetStandardTimeBias(0);
        SelectSettingsFile(m_dir + QStringLiteral("/Sylmo_0_0.INI"));
        ConfigureBenchChannels(m_config, plan);
        Open();
    }
    ~OpenedRecording() { SelectSettingsFile(QString()); }
    void Open()
    {
        m_doc = std::make_unique<CLoggerDoc>();
        m_doc->OpenRecording(m_dir, m_config, false, false);
    }
    CLoggerDoc& Doc() { return *m_doc; }
    const QString& Dir() const { return m_dir; }

private:
    QString m_dir;
    CResourceLibrary m_resources;
    CChannelConfig m_config;
    std::unique_ptr<CLoggerDoc> m_doc;
};

// A view of the recording, 1160 x 600 (a plot about 1000 pixels wide), showing `channels`.
class DrawnView
{
public:
    DrawnView(CLoggerDoc& doc, int channels) : m_view(doc, m_frame), m_image(kSize, kFormat)
    {
        m_view.setAttribute(Qt::WA_DontShowOnScreen);
        m_view.resize(kSize);
        m_view.show();
        FramePlacement placement;
        m_view.InitialUpdate(0, kSize, placement);
        for (int ch = 0; ch < channels; ++ch)
            m_view.ToggleChannel(ch);
    }
    CLoggerView& View() { return m_view; }
    void Render()
    {
        QPainter painter(&m_image);
        m_view.Render(painter, m_image.rect(), false);
    }

private:
    static constexpr QSize kSize{1160, 600};
    static constexpr QImage::Format kFormat = QImage::Format_RGB32;
    testing_support::QuietViewFrame m_frame;
    CLoggerView m_view;
    QImage m_image;
};

// One redraw of the last `days` of the recording, with or without the summaries. The first
// redraw (which makes the summaries and brings the files into the page cache) is not timed.
void Redraw(benchmark::State& state, const BenchRecordingPlan& plan, bool summaries)
{
    UseSampleSummaries(summaries);
    OpenedRecording recording(plan);
    CLoggerDoc& doc = recording.Doc();
    DrawnView drawn(doc, plan.channels);
    const ProgramTime end = doc.GetEndTime();
    const ProgramTime days = ProgramTime(state.range(0));
    drawn.View().ZoomTimeToRange(std::max(doc.GetStartTime(), end - days * 86400), end);
    drawn.Render();
    for (auto _ : state)
        drawn.Render();
    state.counters["channels"] = plan.channels;
    state.counters["files"] = doc.GetFileCount();
    state.counters["plot_px"] = drawn.View().GetTimeAxis().GetWidth();
    UseSampleSummaries(true);
}

void RedrawYearSummaries(benchmark::State& state)
{
    Redraw(state, kYear, true);
}
void RedrawYearPlainScan(benchmark::State& state)
{
    Redraw(state, kYear, false);
}
void RedrawDaySummaries(benchmark::State& state)
{
    Redraw(state, kDay, true);
}
void RedrawDayPlainScan(benchmark::State& state)
{
    Redraw(state, kDay, false);
}
// Zoom levels: a day, a week, a month, the whole year.
BENCHMARK(RedrawYearSummaries)->Arg(1)->Arg(7)->Arg(31)->Arg(365)->Unit(benchmark::kMillisecond);
BENCHMARK(RedrawYearPlainScan)->Arg(1)->Arg(365)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(RedrawDaySummaries)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RedrawDayPlainScan)->Arg(1)->Unit(benchmark::kMillisecond);

// Opening a recording of 10,000 data files: the index read and the first window drawn,
// following the end.
void OpenTenThousandFiles(benchmark::State& state)
{
    OpenedRecording recording(kTenThousandFiles);
    for (auto _ : state) {
        recording.Open();
        DrawnView drawn(recording.Doc(), 1);
        drawn.Render();
        state.counters["files"] = recording.Doc().GetFileCount();
    }
}
BENCHMARK(OpenTenThousandFiles)->Unit(benchmark::kMillisecond)->Iterations(5);

// The window's first picture of the uneven year (its summaries made by an earlier run): the
// recording opened from its index, its files' entries in the recording's summary looked at as
// the window has them looked at, and a view of all 6 channels drawn, following the end (Arg 0)
// or zoomed out over the whole year (Arg 1).
void OpenUnevenYear(benchmark::State& state)
{
    OpenedRecording recording(kUnevenYear);
    for (auto _ : state) {
        recording.Open();
        CLoggerDoc& doc = recording.Doc();
        doc.SummariseInBackground([] {});
        DrawnView drawn(doc, kUnevenYear.channels);
        if (state.range(0) != 0)
            drawn.View().ZoomTimeToRange(doc.GetStartTime(), doc.GetEndTime());
        drawn.Render();
        state.counters["files"] = doc.GetFileCount();
    }
}
BENCHMARK(OpenUnevenYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// The window's first look at the uneven year when no summary of it exists yet, following the end
// (Arg 0) or zoomed out over the whole year (Arg 1): the first picture, drawn from the samples
// while the summaries are made in the background (timed), then the wait for them and the picture
// drawn again (counter "redrawn_s", from the start).
void FirstLookAtAnUnevenYearNeverSummarised(benchmark::State& state)
{
    OpenedRecording recording(kUnevenYear);
    double redrawn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QDir(recording.Dir() + QStringLiteral("/Summaries")).removeRecursively();
        std::mutex lock;
        std::condition_variable wake;
        bool ready = false;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        recording.Open();
        CLoggerDoc& doc = recording.Doc();
        doc.SummariseInBackground([&] {
            const std::lock_guard<std::mutex> hold(lock);
            ready = true;
            wake.notify_all();
        });
        DrawnView drawn(doc, kUnevenYear.channels);
        if (state.range(0) != 0)
            drawn.View().ZoomTimeToRange(doc.GetStartTime(), doc.GetEndTime());
        drawn.Render();
        state.PauseTiming();
        {
            std::unique_lock<std::mutex> hold(lock);
            wake.wait(hold, [&] { return ready; });
        }
        doc.TakeBuiltSummaries();
        drawn.Render();
        redrawn += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.ResumeTiming();
    }
    state.counters["redrawn_s"] = redrawn / double(state.iterations());
}
BENCHMARK(FirstLookAtAnUnevenYearNeverSummarised)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// What the recording view adds to one tick of the live loop: a sample of 100 channels appended
// (its channel values computed from the raw inputs), the view told, following the end, and the
// new strip painted.
class ViewsOfOneDocument : public IDocumentHost
{
public:
    void UpdateAllViews(int hint) override
    {
        if (view != nullptr)
            view->OnUpdate(hint);
    }
    void SetStatusText(unsigned) override {}
    void ShowProblem(const QString&) override {}
    void ShowInformation(const QString&) override {}
    CLoggerView* view = nullptr;
};

void LiveTickWithAFollowingView(benchmark::State& state)
{
    QTemporaryDir dir;
    testing_support::ManualClock clock(1262304000);
    testing_support::ScopedClock scoped(clock);
    CResourceLibrary resources;
    resources.Load(testing_support::BinDir(), 0x0409);
    SetStandardTimeBias(0);
    SelectSettingsFile(dir.filePath(QStringLiteral("Sylmo_0_0.INI")));
    CChannelConfig config;
    ConfigureBenchChannels(config, kDay);
    ViewsOfOneDocument host;
    CLoggerDoc doc(&host);
    doc.OpenRecording(dir.path(), config, false, false);
    doc.StartRecording();
    double raw[ChannelCount] = {};
    for (int k = 0; k < 600; ++k)
        doc.AppendPoint(raw, false);
    DrawnView drawn(doc, 10);
    host.view = &drawn.View();
    QCoreApplication::processEvents();
    long k = 0;
    for (auto _ : state) {
        raw[0] = double(k % 50);
        raw[1] = double(++k % 70);
        doc.AppendPoint(raw, true);
        QCoreApplication::processEvents();
    }
    doc.StopRecording();
    SelectSettingsFile(QString());
}
BENCHMARK(LiveTickWithAFollowingView)->Unit(benchmark::kMicrosecond);

// sylmo-cli plot of a recording into a 1000 x 600 picture, of all of it or of [from, to] (local
// times as the command takes them); after a first run, or each time without the summaries.
void CliPlot(benchmark::State& state, const BenchRecordingPlan& plan, const QStringList& range,
             bool firstRun)
{
    const QString dir = CachedBenchRecording(plan);
    const QString out = dir + QStringLiteral("/../%1.png").arg(QString::fromLatin1(plan.name));
    const auto plot = [&] {
        QProcess cli;
        cli.start(testing_support::BinDir() + QStringLiteral("/sylmo-cli"),
                  QStringList{QStringLiteral("plot"), dir, QStringLiteral("--out"), out} + range);
        return cli.waitForFinished(600000) && cli.exitCode() == 0;
    };
    if (!plot())
        state.SkipWithError("sylmo-cli plot failed");
    for (auto _ : state) {
        if (firstRun) {
            state.PauseTiming();
            QDir(dir + QStringLiteral("/Summaries")).removeRecursively();
            state.ResumeTiming();
        }
        if (!plot())
            state.SkipWithError("sylmo-cli plot failed");
    }
}

void CliPlotOfAYear(benchmark::State& state)
{
    CliPlot(state, kYear, {}, false);
}
BENCHMARK(CliPlotOfAYear)->Unit(benchmark::kMillisecond)->Iterations(3);

// A year at 1 s of 6 channels in about 4,200 files of uneven length with gaps between them:
// all of it after a first run, all of it without summaries, and its last day.
void CliPlotOfAnUnevenYear(benchmark::State& state)
{
    CliPlot(state, kUnevenYear, {}, false);
}
void CliPlotOfAnUnevenYearFirstRun(benchmark::State& state)
{
    CliPlot(state, kUnevenYear, {}, true);
}
void CliPlotOfADayOfAnUnevenYear(benchmark::State& state)
{
    CliPlot(state, kUnevenYear,
            {QStringLiteral("--from"), QStringLiteral("2010-12-30 00:00:00"),
             QStringLiteral("--to"), QStringLiteral("2010-12-31 00:00:00")},
            false);
}
BENCHMARK(CliPlotOfAnUnevenYear)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(CliPlotOfAnUnevenYearFirstRun)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CliPlotOfADayOfAnUnevenYear)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
