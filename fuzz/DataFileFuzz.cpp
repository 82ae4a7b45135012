// Data files (.fwa) of version 200 and 101 as a file document reads them: header, channel
// table into a configuration, limit records into a limit history, comments, and every sample
// through the mapping.
#include "FuzzSupport.h"
#include "recording/DataFileFixtures.h"

#include "recording/Import.h"
#include "shell/ExceptionTools.h"

namespace {

fixtures::DataFile TwoChannels()
{
    fixtures::DataFile f;
    f.start = 1279497600;
    f.intervalMs = 1000;
    f.names = {"Temperature", "Humidity"};
    f.units = {"\xB0"
               "C",
               "%"};
    f.rows = {{21.5f, 40.0f}, {21.6f, float(NoValue)}, {21.7f, 41.0f}};
    f.limits = {{1, {30, 60}, {10, 20}}};
    f.comments = {{"door open", f.start + 1, 1, 50}};
    f.description = "greenhouse";
    return f;
}

} // namespace

std::vector<fuzzing::Seed> fuzzing::Seeds()
{
    fixtures::DataFile empty = TwoChannels();
    empty.rows.clear();
    empty.limits.clear();
    empty.comments.clear();
    fixtures::DataFile old = TwoChannels();
    old.comments = {{"door open", 1, 1, 50}};
    return {{"version200.fwa", fixtures::Version200(TwoChannels())},
            {"version200-empty.fwa", fixtures::Version200(empty)},
            {"version101.fwa", fixtures::Version101(old, 40378.5)}};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzzing::WriteInput(QStringLiteral("input.fwa"), data, size);
    try {
        CRecordFile file;
        file.OpenForReading(path);
        (void)ReadStoredChannels(file);
        ChannelMap map;
        const std::unique_ptr<CChannelConfig> config = ConfigurationOfFile(file, {}, map);
        const CLimitHistory limits = LimitHistoryOfFile(file, *config, map);
        std::vector<CommentRecord> comments = file.ReadComments();
        SortByTime(comments);
        const MappedSamples rows = file.MapSamples(-1);
        const std::size_t values =
            std::size_t(file.GetSampleCount()) * std::size_t(file.GetChannelCount());
        double sum = 0;
        for (std::size_t i = 0; i < values; ++i)
            sum += rows[i];
        // Keeps the reads of the samples from being optimised away.
        fuzzing::Keep(sum + limits.Count());
    } catch (const CException&) {
        // A damaged file is refused with an exception; anything else is a finding.
    }
    return 0;
}
