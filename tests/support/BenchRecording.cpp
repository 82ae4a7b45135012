// Long recordings for the benchmarks; see BenchRecording.h.
#include "support/BenchRecording.h"

#include "recording/LoggerDoc.h"
#include "shell/Profile.h"
#include "shell/ProgramTime.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

constexpr ProgramTime kStart = 1262304000; // 1 January 2010

// A daily wave per channel with a little noise on top, and now and then a missing value.
float Sample(std::int64_t k, int channel)
{
    if (k % 100'003 == 7)
        return float(NoValue);
    return float(20.0 + 10.0 * std::sin(double(k) * 7.27e-5 + channel) + double(k % 13) * 0.1);
}

// Uneven files: their length and the gap after each, from a fixed sequence of pseudo-random
// numbers so that every machine makes the same recording.
constexpr std::int64_t kShortestFile = 600;
constexpr std::int64_t kLongestFile = 13'800;
constexpr std::int64_t kLongestGap = 600;
constexpr std::uint32_t kUnevenSeed = 24;

} // namespace

void ConfigureBenchChannels(CChannelConfig& config, const BenchRecordingPlan& plan)
{
    config.ResetToDefaults();
    for (int ch = 0; ch < ChannelCount; ++ch)
        config.SetChannelOn(ch, ch < plan.channels);
    config.SetRecordingInterval(1);
}

QString CachedBenchRecording(const BenchRecordingPlan& plan)
{
    const QString dir = testing_support::BinDir() + QStringLiteral("/../bench-cache/") +
                        QString::fromLatin1(plan.name);
    const QString done = dir + QStringLiteral("/complete");
    if (QFile::exists(done))
        return dir;
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    std::fprintf(stderr, "Making the recording %s (once)...\n", plan.name);

    SetStandardTimeBias(0);
    SelectSettingsFile(dir + QStringLiteral("/Sylmo_0_0.INI"));
    CChannelConfig config;
    ConfigureBenchChannels(config, plan);
    const ChannelTable table = MakeChannelTable(config);
    constexpr int rowsPerFile = 3600;
    const std::int64_t total = std::int64_t(plan.days) * 86400;
    const int channels = plan.channels;

    CLoggerDoc doc;
    doc.OpenRecording(dir, config, false, false);
    std::int32_t assignment[ChannelCount];
    std::uint8_t imported[ChannelCount] = {};
    for (int ch = 0; ch < ChannelCount; ++ch) {
        assignment[ch] = ch < channels ? ch : -1;
        imported[ch] = ch < channels ? 1 : 0;
    }
    const CLimitHistory noLimits;
    const std::vector<CommentRecord> noComments;
    std::minstd_rand uneven(kUnevenSeed);
    const auto between = [&](std::int64_t low, std::int64_t high) {
        return low + std::int64_t(uneven() % std::uint32_t(high - low + 1));
    };
    std::int64_t first = 0;
    for (int f = 0; first < total - 1; ++f) {
        const std::int64_t length =
            plan.uneven ? between(kShortestFile, kLongestFile) : std::int64_t(rowsPerFile);
        const std::int64_t rows = std::min<std::int64_t>(length, total - first);
        const ProgramTime start = kStart + ProgramTime(first);
        const QString path = dir + QStringLiteral("/Sylmo%1.fwa").arg(f, 6, 10, QLatin1Char('0'));
        {
            CRecordFile file;
            file.OpenForWriting(path, true, start, 1, channels);
            MappedSamples samples = file.MapSamples(int(rows));
            for (std::int64_t r = 0; r < rows; ++r)
                for (int c = 0; c < channels; ++c)
                    samples.Set(std::size_t(r * channels + c), Sample(first + r, c));
            file.SaveFile(start, 1, int(rows), table, noLimits, 0, 0, noComments, 0, 0);
        }
        doc.ImportFile(path, assignment, imported);
        // Consecutive files of an hour share one sample time, as a recording's rollover makes
        // them; uneven files leave a gap.
        first += plan.uneven ? rows + between(0, kLongestGap) : rows - 1;
    }
    doc.Close(false);
    Settings().Flush();
    SelectSettingsFile(QString());
    QFile marker(done);
    marker.open(QIODevice::WriteOnly);
    return dir;
}
