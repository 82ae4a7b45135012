// The import of a data file into a recording: a recording of two channels with one sample
// takes the input file through the import command (the wizard keeps its proposal), and every
// point of the recording is read back.
#include "FuzzSupport.h"
#include "recording/DataFileFixtures.h"
#include "recording/TwoChannelConfig.h"
#include "support/TestSupport.h"

#include "channels/ChanConf.h"
#include "recording/Import.h"
#include "shell/ExceptionTools.h"
#include "shell/Profile.h"

#include <QTemporaryDir>

namespace {

constexpr ProgramTime Day = 1279497600; // 19 July 2010 00:00
constexpr int SmallestInterval = 10;    // seconds
// Points read back: enough to cross a day of one-minute samples without taking long.
constexpr int MaxPointsRead = 2000;

struct AcceptingWizard : IImportUi
{
    bool ConfirmOverlap() override { return true; }
    bool RunWizard(const QString&, ProgramTime, ProgramTime, int, int,
                   const std::vector<StoredChannel>&, std::int32_t*) override
    {
        return true;
    }
};

fixtures::DataFile Minutes(int count)
{
    fixtures::DataFile f;
    f.start = Day - 3600;
    f.intervalMs = 60000;
    f.names = {"TEMPERATURE", "Other"};
    for (int k = 0; k < count; ++k)
        f.rows.push_back({float(k), float(-k)});
    f.limits = {{0, {30, 40}, {1, 2}}, {2, {31, 41}, {3, 4}}};
    f.comments = {{"late", f.start + 120, 1, 50}, {"early", f.start + 60, 2, 10}};
    return f;
}

} // namespace

std::vector<fuzzing::Seed> fuzzing::Seeds()
{
    fixtures::DataFile seconds = Minutes(5);
    seconds.intervalMs = 1000;
    fixtures::DataFile overlapping = Minutes(90);
    return {{"minutes.fwa", fixtures::Version200(Minutes(5))},
            {"seconds.fwa", fixtures::Version200(seconds)},
            {"overlapping.fwa", fixtures::Version200(overlapping)},
            {"version101.fwa", fixtures::Version101(Minutes(3), 40377.5)}};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString source = fuzzing::WriteInput(QStringLiteral("import.fwa"), data, size);
    testing_support::ManualClock clock(Day);
    testing_support::ScopedClock scoped(clock);
    SetStandardTimeBias(0);
    QTemporaryDir directory(fuzzing::Scratch() + QStringLiteral("/data-XXXXXX"));
    SelectSettingsFile(directory.filePath(QStringLiteral("Sylmo_0_0.INI")));
    try {
        CChannelConfig config;
        UseTwoChannels(config);
        CLoggerDoc doc;
        if (doc.OpenRecording(directory.path(), config, false, false) && doc.StartRecording()) {
            const double raw[2] = {20, 40};
            doc.AppendPoint(raw, false);
            AcceptingWizard wizard;
            if (ImportDataFile(source, doc, SmallestInterval, wizard)) {
                PointData point;
                const ProgramTime end = doc.GetEndTime();
                for (ProgramTime t = doc.GetStartTime(), n = 0; t <= end && n < MaxPointsRead;
                     t += doc.GetMinInterval(), ++n)
                    doc.GetPointData(t, point);
            }
            doc.Close(false);
        }
    } catch (const CException&) {
        // A file the recording cannot read is refused with an exception.
    }
    SelectSettingsFile(QString());
    ClearLog();
    return 0;
}
