// A data directory with its own settings file and a manual clock, for tests of the recording
// document. The channels: the configuration records of a test, each switched-on channel
// showing the device input of its `input` field.
#pragma once

#include "DataFileFixtures.h"

#include "recording/LoggerDoc.h"
#include "shell/ExceptionTools.h"
#include "shell/Profile.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

class TableChannels : public IRecordingChannels
{
public:
    TableChannels() { std::memset(&table, 0, sizeof table); }
    void SwitchOn(int ch, int input, const char* name)
    {
        table.records[ch] = fixtures::MakeRecord(name);
        table.records[ch].input = input;
    }
    const ChannelRecord& GetRecord(int ch) const override { return table.records[ch]; }
    const char* GetSmallSymbolFile() const override { return table.smallSymbolFile; }
    const char* GetLargeSymbolFile() const override { return table.largeSymbolFile; }
    int GetRecordingInterval() const override { return interval; }
    void ComputeChannelValues(const double* raw, double* values) override
    {
        for (int ch = 0; ch < ChannelCount; ++ch)
            values[ch] = table.records[ch].on ? raw[table.records[ch].input] : NoValue;
    }

    ChannelTable table;
    int interval = 60;
};

class RecordingFixture : public ::testing::Test
{
protected:
    // 19 July 2010 00:00 program time, with a zone bias of 0.
    static constexpr ProgramTime kDay = 1279497600;

    RecordingFixture() : clock(kDay), scoped(clock)
    {
        SetStandardTimeBias(0);
        SelectSettingsFile(dir.filePath(QStringLiteral("Sylmo_0_0.INI")));
        channels.SwitchOn(0, 0, "Temperature");
        channels.SwitchOn(2, 1, "Humidity");
        ClearLog();
    }
    ~RecordingFixture() override { SelectSettingsFile(QString()); }

    QString Data() const { return dir.path(); }
    QString Path(const QString& name) const { return dir.filePath(name); }

    // Opens the recording document of the data directory.
    std::unique_ptr<CLoggerDoc> OpenRecording(bool recordingOn, bool pristine = false)
    {
        auto doc = std::make_unique<CLoggerDoc>();
        if (!doc->OpenRecording(Data(), channels, nullptr, pristine, recordingOn))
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
    TableChannels channels;
};
