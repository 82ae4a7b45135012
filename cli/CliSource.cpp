// Recorded data for sylmo-cli; see CliSource.h.
#include "cli/CliSource.h"

#include "recording/FileProblem.h"
#include "shell/Profile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <cstring>

namespace {

// "YYYY-MM-DD hh:mm:ss" in program time; false for any other text.
bool ParseTime(const QString& text, ProgramTime& t)
{
    // The calendar is checked as well as the pattern: 2023-02-30 10:00:00 is refused. A text that
    // does not parse leaves t untouched.
    const QDateTime parsed =
        QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!parsed.isValid())
        return false;
    const QDate d = parsed.date();
    const QTime c = parsed.time();
    t = MakeProgramTime(d.year(), d.month(), d.day(), c.hour(), c.minute(), c.second());
    return t > 0;
}

// The single settings file of a recording made by sylmo-cli record, which names its files.
QString RecordingSettings(const QString& directory)
{
    const QStringList found =
        QDir(directory).entryList({QStringLiteral("Sylmo_*_*.INI")}, QDir::Files);
    // Several matches are treated like none: the empty result makes Open refuse the directory
    // rather than pick one of them.
    return found.size() == 1 ? QDir(directory).filePath(found[0]) : QString();
}

} // namespace

CCliSource::~CCliSource()
{
    // Destroyed here, before the selection changes; left to the member destructors, the document
    // would still be alive during the call below.
    m_document.reset();
    if (m_selected)
        SelectSettingsFile(QString());
}

QString CCliSource::Argument(const QStringList& args)
{
    // Steps over an option together with its value: in "--from T DATA" the loop looks at items 0
    // and 2 and returns DATA. One option without a value would shift the pairs.
    for (qsizetype i = 0; i < args.size(); i += 2) // an option and its value
        if (!args[i].startsWith(QLatin1String("--")))
            return args[i];
    return QString();
}

bool CCliSource::Open(const QString& path, QString& error)
{
    m_path = path;
    const QFileInfo source(path);
    if (!source.exists()) {
        error = path + QStringLiteral(": no such file or directory");
        return false;
    }
    if (!source.isDir()) {
        // This opening serves only the error text: the exception carries the cause, while OpenFile
        // further down returns a mere bool.
        try {
            CRecordFile probe;
            probe.OpenForReading(source.absoluteFilePath());
        } catch (const CException& e) {
            error = DescribeFileProblem(path, e);
            return false;
        }
        m_document = std::make_unique<CLoggerDoc>();
        if (m_document->OpenFile(source.absoluteFilePath(), source.absolutePath(), {}))
            return true;
        error = path + QStringLiteral(": not a readable data file");
        return false;
    }
    // A recording: its index and the settings file that names its data files.
    const QString directory = source.absoluteFilePath();
    const QString settings = RecordingSettings(directory);
    if (!QFileInfo::exists(directory + QStringLiteral("/RecordData.bin")) || settings.isEmpty()) {
        error = path + QStringLiteral(": not a recording (RecordData.bin and one "
                                      "Sylmo_<device>_<station>.INI are needed)");
        return false;
    }
    // The selection comes before OpenRecording, and m_selected is set at once, so the destructor
    // also ends the selection when a later step fails.
    SelectSettingsFile(settings);
    m_selected = true;
    m_config = std::make_unique<CChannelConfig>();
    m_document = std::make_unique<CLoggerDoc>();
    // The document is given m_config while it is still a fresh configuration; TakeChannelsOfFile
    // fills it afterwards from a data file. m_config is declared before m_document and therefore
    // outlives it.
    if (!m_document->OpenRecording(directory, *m_config, false, false) ||
        m_document->GetFileCount() == 0) {
        error = path + QStringLiteral(": the recording's index cannot be read");
        return false;
    }
    // Runs from the last file back to the first and stops at the first one that can be read: with
    // three files the order is 2, 1, 0.
    for (int i = m_document->GetFileCount() - 1; i >= 0; --i)
        if (TakeChannelsOfFile(i))
            return true;
    error = path + QStringLiteral(": none of the recording's files can be read");
    return false;
}

bool CCliSource::TakeChannelsOfFile(int i)
{
    // The file holds the records of the channels recorded then, in the order of its columns;
    // the recording's index says which channel each column is.
    const RecordFileEntry& newest = m_document->GetFile(i);
    auto table = std::make_unique<ChannelTable>();
    QByteArray oldBlock;
    try {
        CRecordFile file;
        file.OpenForReading(DataFilePath(i));
        if (!file.ReadChannelTable(*table, oldBlock))
            return false;
    } catch (const CException&) {
        return false;
    }
    auto placed = std::make_unique<ChannelTable>();
    // A channel without a column in this file keeps an all-zero record.
    std::memset(placed.get(), 0, sizeof *placed);
    for (int ch = 0; ch < ChannelCount; ++ch) {
        // Moves each record from its column to its channel number: if channelMap[5] is 2, the
        // file's record 2 becomes placed record 5. A negative column, or one at or beyond the
        // entry's channelCount, is passed over.
        const int column = newest.channelMap[std::size_t(ch)];
        if (column >= 0 && column < newest.channelCount)
            placed->records[ch] = table->records[column];
    }
    int columns[ChannelCount];
    // Reached only after the table was read, so a file that fails leaves m_config as it was for
    // the next attempt.
    m_config->BuildFromRecordedChannels(placed->records, columns);
    return true;
}

QString CCliSource::DataFilePath(int i) const
{
    return QDir(m_document->GetDataDirectory())
        .filePath(QFileInfo(m_document->GetFile(i).name).fileName());
}

bool CCliSource::ChooseRange(const QString& fromText, const QString& toText, ProgramTime& from,
                             ProgramTime& to, QString& error) const
{
    // Both ends start as the source's own, and an empty text leaves its end at that.
    from = m_document->GetStartTime();
    to = m_document->GetEndTime();
    if ((!fromText.isEmpty() && !ParseTime(fromText, from)) ||
        (!toText.isEmpty() && !ParseTime(toText, to))) {
        error = QStringLiteral("times are written YYYY-MM-DD hh:mm:ss");
        return false;
    }
    // Typed times are cut to the source, which turns a period wholly outside it into one with to
    // before from. For a source from 100 to 200, asking for 250 to 300 gives from 250 and to 200,
    // refused below.
    from = std::max(from, m_document->GetStartTime());
    to = std::min(to, m_document->GetEndTime());
    if (to < from || !m_document->IsTimeCovered(from, to)) {
        error = QStringLiteral("the range holds no samples");
        return false;
    }
    return true;
}

bool CCliSource::ChooseChannels(const QString& list, std::vector<int>& channels,
                                QString& error) const
{
    const CChannelConfig& config = m_document->GetChannelConfig();
    channels.clear();
    if (list.isEmpty()) {
        for (int ch = 0; ch < ChannelCount; ++ch)
            if (config.IsChannelOn(ch))
                channels.push_back(ch);
    } else {
        // Order and repeats are kept: "3,0,3" gives three entries. An empty item, as in "0,,3", is
        // no number and fails the whole list.
        for (const QString& item : list.split(u',')) {
            bool ok = false;
            const int ch = item.trimmed().toInt(&ok);
            if (!ok || ch < 0 || ch >= ChannelCount || !config.IsChannelOn(ch)) {
                error =
                    QStringLiteral("channel %1 is not stored in %2").arg(item.trimmed(), m_path);
                return false;
            }
            channels.push_back(ch);
        }
    }
    // Only the empty list can arrive here with nothing, when no channel is on; splitting a text
    // that is not empty yields at least one item, which was either added or refused.
    if (channels.empty()) {
        error = m_path + QStringLiteral(": no channel is stored");
        return false;
    }
    return true;
}
