// Long recordings for the benchmarks, written straight into data files (a year at 1 s would
// take far too long through the live path) and kept in a cache folder beside the built programs,
// so that they are made once. Each is an ordinary recording directory: its data files, the
// recording index and the settings file Sylmo_0_0.INI, which the window, sylmo-cli and the
// document all open.
#pragma once

#include "channels/ChanConf.h"

#include <QString>

// A recording at 1 s, in files of an hour as the recorder makes them, or in files of uneven
// length (10 minutes to almost 4 hours) with gaps of up to 10 minutes between them, as a
// recording stopped and started by hand, imported pieces or another program's files make them.
struct BenchRecordingPlan
{
    const char* name;    // the folder below the cache
    int days;            // length of the recording
    int channels;        // switched-on channels 0 .. channels - 1
    bool uneven = false; // files of uneven length with gaps between them
};

// The recording's directory, made when it does not exist yet (or was left incomplete).
QString CachedBenchRecording(const BenchRecordingPlan& plan);
// A configuration with the plan's channels switched on, as the recording was made with.
void ConfigureBenchChannels(CChannelConfig& config, const BenchRecordingPlan& plan);
