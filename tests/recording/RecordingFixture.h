// A data directory with its own settings file, a manual clock and a channel configuration
// of two channels (0: input 0, 2: input 1), for tests of the recording document.
#pragma once

#include "DataFileFixtures.h"
#include "TwoChannelConfig.h"

#include "channels/ChanConf.h"
#include "recording/LoggerDoc.h"
#include "shell/ExceptionTools.h"
#include "shell/Profile.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

class RecordingFixture : public ::testing::Test
{
public:
    // 19 July 2010 00:00 program time, with a zone bias of 0.
    static constexpr ProgramTime kDay = 1279497600;

protected:
    RecordingFixture() : clock(kDay), scoped(clock)
    {
        SetStandardTimeBias(0);
        SelectSettingsFile(dir.filePath(QStringLiteral("Sylmo_0_0.INI")));
        UseTwoChannels(config);
        ClearLog();
    }
    ~RecordingFixture() override { SelectSettingsFile(QString()); }

    QString Data() const { return dir.path(); }
    QString Path(const QString& name) const { return dir.filePath(name); }

    // Opens the recording document of the data directory.
    std::unique_ptr<CLoggerDoc> OpenRecording(bool recordingOn, bool pristine = false)
    {
        auto doc = std::make_unique<CLoggerDoc>();
        if (!doc->OpenRecording(Data(), config, pristine, recordingOn))
            return nullptr;
        return doc;
    }

    // Appends `count` samples one interval apart; sample k holds (base + k, -(base + k)).
    void Append(CLoggerDoc& doc, int count, double base = 0)
    {
        for (int k = 0; k < count; ++k) {
            const double raw[2] = {base + k, -(base + k)};
            doc.AppendPoint(raw, false);
            clock.Advance(doc.GetCurrentInterval());
        }
    }

    QTemporaryDir dir;
    testing_support::ManualClock clock;
    testing_support::ScopedClock scoped;
    CChannelConfig config;
};
