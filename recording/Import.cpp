// Taking data files into the recording; see Import.h.
#include "recording/Import.h"

#include "ResourceIds.h"
#include "channels/Windows1252.h"
#include "recording/LittleEndian.h"
#include "shell/ExceptionTools.h"
#include "shell/Messages.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <limits>

namespace {

// Reads the channels, configuration and limits of a data file and turns the file into a copy that
// a recording can take in. ImportDataFile drives the sequence: it opens the source, settles
// overlap and channel assignment with the user interface, picks an unused name, has
// ConvertInterval write the copy, and then hands that copy to the recording. ConvertInterval first
// builds the configuration, because the channel map that comes with it is needed to find each
// channel's limits. Failures travel as exceptions to the handler in ImportDataFile, which removes
// the copy.
constexpr const char* kSource = "LoggerDoc";

// A file whose channels or limit records make no sense is the unknown-format failure, logged
// here as the data file's own read failures are.
[[noreturn]] void ThrowUnknownFormat(int line)
{
    const CFlowException e(QString::fromLatin1(kSource), line,
                           LoadString(IdsDataFileUnknownFormat));
    LogException(e, BuildTimeStamp(), kSource, line);
    throw e;
}

} // namespace

std::vector<StoredChannel> ReadStoredChannels(CRecordFile& file)
{
    auto table = std::make_unique<ChannelTable>();
    QByteArray oldBlock;
    std::vector<StoredChannel> channels;
    // The result tells the two formats apart: true means the table was filled, false means the
    // channels must be taken from oldBlock.
    if (file.ReadChannelTable(*table, oldBlock)) {
        for (int j = 0; j < file.GetChannelCount(); ++j)
            channels.push_back({j, FromWindows1252(table->records[j].name),
                                FromWindows1252(table->records[j].unitSymbol)});
        return channels;
    }
    for (int i = 0; i < CRecordFile::MaxOldChannels; ++i) {
        const char* record =
            oldBlock.constData() + OldChannelBlockHeaderSize + OldChannelRecordSize * i;
        // Only records flagged 1 are listed, and each keeps its record number as index, so the
        // indexes of an old file may have gaps.
        if (le::GetI16(record) == 1)
            channels.push_back({i,
                                FromWindows1252(record + OldChannelNameField, OldChannelNameSize),
                                FromWindows1252(record + OldChannelUnitField, OldChannelUnitSize)});
    }
    return channels;
}

std::unique_ptr<CChannelConfig>
ConfigurationOfFile(CRecordFile& file, const ChannelConfigContext& context, ChannelMap& map)
{
    auto table = std::make_unique<ChannelTable>();
    QByteArray oldBlock;
    auto config = std::make_unique<CChannelConfig>(context);
    int column[ChannelCount];
    if (file.ReadChannelTable(*table, oldBlock)) {
        // Both builders fill column, which is copied to map only after one of them has succeeded.
        config->BuildFromRecordedChannels(table->records, column);
    } else if (!config->BuildFromOldRecordedChannels(oldBlock, column)) {
        ThrowUnknownFormat(__LINE__);
    }
    std::copy(std::begin(column), std::end(column), map.begin());
    return config;
}

CLimitHistory LimitHistoryOfFile(CRecordFile& file, const CChannelConfig& config,
                                 const ChannelMap& map)
{
    LimitRow ranges;
    // The measuring ranges serve twice: as the first record of the history and as the default for
    // channels without recorded limits.
    for (int ch = 0; ch < ChannelCount; ++ch)
        ranges[std::size_t(ch)] = {config.GetRangeMin(ch), config.GetRangeMax(ch)};
    CLimitHistory history;
    history.Append(file.GetStartTime(), ranges);
    const QByteArray limits = file.ReadLimitRecords();
    const int n = file.GetChannelCount();
    // Record 0 overwrites the entry appended above and later ones extend the list: three limit
    // records give three entries, none leaves the single range entry.
    for (int i = 0; i < file.GetLimitRecordCount(); ++i) {
        LimitRow row = ranges;
        for (int ch = 0; ch < ChannelCount; ++ch) {
            // The file's limits are stored by column, not by channel number. A channel that is
            // off, or whose column lies outside 0 to n - 1, keeps its measuring range.
            const int c = map[std::size_t(ch)];
            if (config.IsChannelOn(ch) && c >= 0 && c < n)
                row[std::size_t(ch)] = {CRecordFile::LimitRecordLower(limits, n, i, c),
                                        CRecordFile::LimitRecordUpper(limits, n, i, c)};
        }
        // The first record replaces the initial one.
        history.Set(i, file.GetRecordTime(CRecordFile::LimitRecordIndex(limits, n, i)), row);
    }
    return history;
}

int CoarserInterval(int sourceInterval, int smallestInterval)
{
    // A source interval below 1 counts as 1, which also prevents a division by zero.
    const int source = std::max(sourceInterval, 1);
    // Integer division rounded up: source 2 and smallest 5 give k = (5 + 1) / 2 = 3, so the
    // interval is 6. With source 10 and smallest 5, k is 1 and the interval stays 10. The outer
    // max keeps k at 1 when the smallest interval is 0.
    const int k = std::max((smallestInterval + source - 1) / source, 1);
    return k * source;
}

void ConvertInterval(CRecordFile& source, const QString& destination, int smallestInterval)
{
    ChannelMap map;
    const std::unique_ptr<CChannelConfig> config = ConfigurationOfFile(source, {}, map);
    const CLimitHistory limits = LimitHistoryOfFile(source, *config, map);
    const auto table = std::make_unique<ChannelTable>(MakeChannelTable(*config));
    std::vector<CommentRecord> comments = source.ReadComments();
    SortByTime(comments);
    const ProgramTime start = source.GetStartTime();
    const int n = source.GetChannelCount();
    const int interval = CoarserInterval(source.GetInterval(), smallestInterval);
    // Divides without remainder, because CoarserInterval applied the same lower bound of 1 to the
    // source interval.
    const int k = interval / std::max(source.GetInterval(), 1);
    const int sourceCount = source.GetSampleCount();
    // Only full groups of k count: 100 samples with k = 3 give 33 rows, the last taken from sample
    // 96. A source shorter than one group still gives one row, its first sample, so the read index
    // stays below sourceCount.
    const int count = sourceCount > 0 ? std::max(sourceCount / k, 1) : 0;

    CRecordFile copy;
    copy.OpenForWriting(destination, true, start, interval, n);
    const MappedSamples rows = copy.MapSamples(count);
    const MappedSamples from = source.MapSamples(-1);
    // Row r takes sample r x k unchanged, with no averaging. The index is widened to size_t before
    // multiplying, so long recordings do not overflow int.
    for (int r = 0; r < count; ++r)
        for (int c = 0; c < n; ++c)
            rows.Set(std::size_t(r) * n + c, from[std::size_t(r) * k * n + c]);
    // Limits and comments are handed over in full; only the samples are thinned by k.
    copy.SaveFile(start, interval, count, *table, limits, 0, limits.Count(), comments, 0,
                  int(comments.size()));
    copy.Close();
}

bool ImportDataFile(const QString& source, CLoggerDoc& recording, int smallestInterval,
                    IImportUi& ui)
{
    IDocumentHost* host = recording.Host();
    if (host != nullptr)
        host->SetStatusText(IdsImportingDataFile);
    // Every exit goes through this helper, so the status text does not outlast the import.
    const auto done = [&](bool result) {
        if (host != nullptr)
            host->SetStatusText(0);
        return result;
    };
    // Stays empty until an unused name is settled. The handler deletes whatever it names, so
    // setting it earlier could remove a data file that was already there.
    QString copy;
    try {
        const QString directory = recording.GetDataDirectory();
        QString destination =
            directory + u'/' + QFileInfo(source).completeBaseName() + QStringLiteral(".fwa");
        CRecordFile file;
        file.OpenForReading(source);
        const ProgramTime start = file.GetStartTime();
        // The end lies one interval past the last sample: 10 samples at interval 2 end at start +
        // 20, while the last was taken at start + 18.
        const ProgramTime end = start + file.GetSampleCount() * file.GetInterval();
        if (recording.IsTimeCovered(start, end) && !ui.ConfirmOverlap())
            return done(false);

        const std::vector<StoredChannel> channels = ReadStoredChannels(file);
        std::int32_t assignment[ChannelCount];
        std::uint8_t imported[ChannelCount] = {};
        // -1 marks a file channel without a counterpart; the search below also relies on it to
        // stop at the first match.
        std::fill(std::begin(assignment), std::end(assignment), -1);
        for (const StoredChannel& c : channels) {
            imported[c.index] = 1;
            // Proposes the first switched-on channel of the same name, ignoring case, so "Temp"
            // finds "TEMP". The wizard may change the proposal.
            for (int ch = 0; ch < ChannelCount && assignment[c.index] < 0; ++ch)
                if (recording.GetRecord(ch).on != 0 &&
                    FromWindows1252(recording.GetRecord(ch).name)
                            .compare(c.name, Qt::CaseInsensitive) == 0)
                    assignment[c.index] = ch;
        }
        if (!ui.RunWizard(source, start, end, file.GetInterval(), file.GetChannelCount(), channels,
                          assignment))
            return done(false);

        // A file of the data directory itself, or another file of the same name there, is
        // never overwritten: the copy takes a fresh name.
        if (QFileInfo::exists(destination)) {
            if (!recording.MakeFileName(destination, start))
                ThrowFlow(kSource, __LINE__);
        }
        // The copy's name was free: a copy that fails half way (a full disk) or that the
        // recording does not take is removed again, so no stray file is left behind.
        copy = destination;
        // Writes and closes the copy before ImportFile is given its name.
        ConvertInterval(file, destination, smallestInterval);
        file.Close();
        if (!recording.ImportFile(destination, assignment, imported))
            ThrowFlow(kSource, __LINE__);
        return done(true);
    } catch (const CException& e) {
        if (!copy.isEmpty())
            QFile::remove(copy);
        // The message appears only when LogException returns false and there is a host to show it.
        if (!LogException(e, BuildTimeStamp(), kSource, __LINE__) && host != nullptr)
            host->ShowProblem(LoadString(IdsFileCannotImport));
        return done(false);
    }
}
