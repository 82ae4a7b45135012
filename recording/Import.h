// Taking data files into the recording: the channels a file stores, its configuration and
// limit history, the copy at a coarser interval (ConvertInterval) and the import command's
// flow. The import wizard itself belongs to the user interface (IImportUi).
#pragma once

#include "recording/LoggerDoc.h"

#include <QString>
#include <vector>

// A channel of a data file that holds values: its index among the file's channels (column
// order for version 200, old record number for version 101), name and unit text.
struct StoredChannel
{
    int index;
    QString name;
    QString unit;
};
std::vector<StoredChannel> ReadStoredChannels(CRecordFile& file);

// The configuration built from a data file's channel records (or old channel block) in
// `context`, with the column of each channel in `map`. A channel table that cannot be
// converted is the unknown-format failure (logged).
std::unique_ptr<CChannelConfig>
ConfigurationOfFile(CRecordFile& file, const ChannelConfigContext& context, ChannelMap& map);
// The file's limit history: one record at its start holding each channel's measuring range,
// replaced or followed by the file's own records (record i at start + index x interval).
CLimitHistory LimitHistoryOfFile(CRecordFile& file, const CChannelConfig& config,
                                 const ChannelMap& map);

// The interval of a copy of a file recorded at `sourceInterval` on a device that records no
// faster than `smallestInterval`: the smallest whole multiple of the source interval that is not
// below the smallest interval (k = ceil(smallest / source), k x source), so that every copied
// sample keeps its true time. The Part's "the larger of the two" labelled rows at times they
// were not taken whenever the smallest interval is no multiple of the source's.
int CoarserInterval(int sourceInterval, int smallestInterval);

// Writes `destination` from the open `source` at CoarserInterval(source interval,
// `smallestInterval`): every k-th sample (k = that interval / source interval), all limit records
// and comments. The copy is always a version-200 file.
void ConvertInterval(CRecordFile& source, const QString& destination, int smallestInterval);

// The questions of the import command, answered by the wizard of the user interface.
class IImportUi
{
public:
    virtual ~IImportUi() = default;
    // 5956: the recording holds data for the file's time range already; true to import.
    virtual bool ConfirmOverlap() = 0;
    // The four-step wizard: names and flags of the file's channels, the assignment to the
    // current channels to edit (prefilled). False when the user did not finish.
    virtual bool RunWizard(const QString& path, ProgramTime start, ProgramTime end, int interval,
                           int channelCount, const std::vector<StoredChannel>& channels,
                           std::int32_t* assignment) = 0;
};

// The import command after the file dialog: copies `source` into the data directory (at the
// smallest multiple of its interval the device can record when the file is finer) and adds it to
// `recording`. Failures are logged and shown with message 5853 through the document's host; false
// when nothing was imported (also after No or Cancel).
bool ImportDataFile(const QString& source, CLoggerDoc& recording, int smallestInterval,
                    IImportUi& ui);
