// Recording benchmarks: one appended sample (which must not touch the heap), segments and a
// min/max scan over a year at 60 s and a month at 1 s, opening a recording of 1000 files, the
// Auto range of a year at 1 s through the summaries and by the plain scan, making the summaries
// of a year in files of uneven length, and the clipboard text of 100,000 rows of 10 channels.
#include "channels/ChanConf.h"
#include "recording/CopyText.h"
#include "recording/LoggerDoc.h"
#include "recording/SampleSummary.h"
#include "shell/Profile.h"
#include "support/AllocationCounter.h"
#include "support/BenchRecording.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <new>

namespace {

// A data directory with its own settings and a recording made by the document itself. The
// clock stands still: sample times come from the rows, and a standing clock keeps the
// once-a-minute flush of the mapping out of the measurements.
class Recording
{
public:
    Recording(int interval, long samples) : m_clock(1262304000), m_scoped(m_clock)
    {
        SetStandardTimeBias(0);
        SelectSettingsFile(m_dir.filePath(QStringLiteral("Sylmo_0_0.INI")));
        m_config.ResetToDefaults();
        m_config.SetRecordingInterval(interval);
        m_doc = std::make_unique<CLoggerDoc>();
        m_doc->OpenRecording(m_dir.path(), m_config, false, false);
        m_doc->StartRecording();
        for (long k = 0; k < samples; ++k)
            Append(double(k % 1000));
    }
    ~Recording() { SelectSettingsFile(QString()); }

    void Append(double value)
    {
        const double raw[8] = {value, -value, value, value, value, value, value, value};
        m_doc->AppendPoint(raw, false);
    }
    // Closes the document and opens the recording afresh from its index.
    void Reopen()
    {
        m_doc->StopRecording();
        m_doc->Close(false);
        m_doc = std::make_unique<CLoggerDoc>();
        m_doc->OpenRecording(m_dir.path(), m_config, false, false);
    }
    CLoggerDoc& Doc() { return *m_doc; }
    QString Path() const { return m_dir.path(); }
    CChannelConfig& Config() { return m_config; }

private:
    QTemporaryDir m_dir;
    testing_support::ManualClock m_clock;
    testing_support::ScopedClock m_scoped;
    CChannelConfig m_config;
    std::unique_ptr<CLoggerDoc> m_doc;
};

void AppendPoint(benchmark::State& state)
{
    Recording recording(1, 0);
    CLoggerDoc& doc = recording.Doc();
    long allocating = 0;
    for (auto _ : state) {
        const int files = doc.GetFileCount();
        const long before = g_allocations.load();
        recording.Append(21.5);
        // A rollover to the next file may allocate; an ordinary append must not.
        if (doc.GetFileCount() == files && g_allocations.load() != before)
            ++allocating;
    }
    state.counters["allocating_appends"] = double(allocating);
    if (allocating > 0)
        state.SkipWithError("an ordinary append allocated memory");
}
BENCHMARK(AppendPoint);

void ScanRecording(benchmark::State& state, int interval, long samples)
{
    Recording recording(interval, samples);
    recording.Reopen();
    CLoggerDoc& doc = recording.Doc();
    for (auto _ : state) {
        std::vector<DataSegment> segments;
        doc.GetSegments(doc.GetStartTime(), doc.GetEndTime(), segments);
        double min = 0, max = 0;
        doc.GetMinMax(0, doc.GetStartTime(), doc.GetEndTime(), min, max);
        benchmark::DoNotOptimize(min + max);
        benchmark::DoNotOptimize(segments.data());
    }
    state.counters["files"] = doc.GetFileCount();
}
BENCHMARK_CAPTURE(ScanRecording, YearAt60s, 60, 365L * 1440)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ScanRecording, MonthAt1s, 1, 30L * 86400)->Unit(benchmark::kMillisecond);

void OpenThousandFiles(benchmark::State& state)
{
    // One week per file at an hour per sample: 168 samples in each of 1000 files.
    Recording recording(3600, 1000L * 168 - 999);
    recording.Reopen();
    for (auto _ : state) {
        CLoggerDoc doc;
        doc.OpenRecording(recording.Path(), recording.Config(), false, false);
        std::vector<DataSegment> segments;
        doc.GetSegments(doc.GetStartTime(), doc.GetEndTime(), segments);
        state.counters["files"] = doc.GetFileCount();
        state.counters["segments"] = double(segments.size());
    }
}
BENCHMARK(OpenThousandFiles)->Unit(benchmark::kMillisecond);

// A cached recording at 1 s, opened from its index.
class CachedRecording
{
public:
    explicit CachedRecording(const BenchRecordingPlan& plan) : m_dir(CachedBenchRecording(plan))
    {
        SetStandardTimeBias(0);
        SelectSettingsFile(m_dir + QStringLiteral("/Sylmo_0_0.INI"));
        ConfigureBenchChannels(m_config, plan);
        m_doc.OpenRecording(m_dir, m_config, false, false);
    }
    ~CachedRecording() { SelectSettingsFile(QString()); }
    CLoggerDoc& Doc() { return m_doc; }

private:
    QString m_dir;
    CChannelConfig m_config;
    CLoggerDoc m_doc;
};

// The Auto range of one channel over a whole year at 1 s (8760 files). The first call, which
// makes the summaries and maps the files, is not timed.
void YearMinMax(benchmark::State& state, bool summaries)
{
    UseSampleSummaries(summaries);
    CachedRecording recording({"year-8-channels", 365, 8});
    CLoggerDoc& doc = recording.Doc();
    double min = 0, max = 0;
    doc.GetMinMax(0, doc.GetStartTime(), doc.GetEndTime(), min, max);
    for (auto _ : state) {
        doc.GetMinMax(0, doc.GetStartTime(), doc.GetEndTime(), min, max);
        benchmark::DoNotOptimize(min + max);
    }
    state.counters["files"] = doc.GetFileCount();
    UseSampleSummaries(true);
}
BENCHMARK_CAPTURE(YearMinMax, Summaries, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(YearMinMax, PlainScan, false)->Unit(benchmark::kMillisecond)->Iterations(3);

// Making every summary of a year at 1 s of 6 channels in about 4,200 files of uneven length
// (the samples in the page cache): the Auto range of a freshly opened recording whose summaries
// were removed. Bytes per second are those of the samples read.
void SummariseUnevenYear(benchmark::State& state)
{
    const BenchRecordingPlan plan{"year-6-channels-uneven", 365, 6, true};
    const QString summaries = CachedBenchRecording(plan) + QStringLiteral("/Summaries");
    std::int64_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QDir(summaries).removeRecursively();
        state.ResumeTiming();
        CachedRecording recording(plan);
        CLoggerDoc& doc = recording.Doc();
        double min = 0, max = 0;
        doc.GetMinMax(0, doc.GetStartTime(), doc.GetEndTime(), min, max);
        benchmark::DoNotOptimize(min + max);
        bytes = 0;
        for (int i = 0; i < doc.GetFileCount(); ++i)
            bytes += std::int64_t(doc.GetFile(i).sampleCount) * plan.channels * 4;
    }
    state.SetBytesProcessed(bytes * std::int64_t(state.iterations()));
}
BENCHMARK(SummariseUnevenYear)->Unit(benchmark::kMillisecond)->Iterations(3);

struct NoProgress : ICopyProgress
{
    void ShowProgress(int) override {}
    void ProcessEvents() override {}
};

// The clipboard text of 100,000 rows with the values of 10 channels.
void CopyHundredThousandRows(benchmark::State& state)
{
    CachedRecording recording({"two-days-10-channels", 2, 10});
    CLoggerDoc& doc = recording.Doc();
    CopyColumns columns;
    for (int ch = 0; ch < 10; ++ch)
        columns.value[ch] = true;
    NumberFormat numbers;
    NoProgress progress;
    QByteArray text;
    for (auto _ : state) {
        BuildCopyText(doc, doc.GetStartTime(), doc.GetStartTime() + 99'999, columns, numbers,
                      progress, text);
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = double(text.size());
}
BENCHMARK(CopyHundredThousandRows)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
