// sylmo-cli export: a data file or a whole recording as CSV for spreadsheets and scripts
// (RFC 4180: comma-separated, CR LF line ends, fields with a comma, quote or line break quoted).
// The header names each channel with its unit; each row is one sample time, written in
// ISO 8601 with the offset of the computer's standard time, since program time never shifts
// for daylight saving; values are in the channel's unit with its decimals and a dot whatever
// the locale; a missing value is an empty field. Rows are written straight from the mapped data
// files, one file at a time, so a year of samples needs no more memory than a day.
#include "cli/CliCommand.h"
#include "cli/CliSource.h"

#include "channels/Units.h"
#include "channels/ValueFormat.h"
#include "channels/Windows1252.h"
#include "shell/ExceptionTools.h"

#include <QSaveFile>
#include <memory>

namespace {

const char* const kUsage = "SOURCE [--from TIME] [--to TIME] [--channels LIST] [--out FILE.csv]";

constexpr int kSecondsPerMinute = 60;
constexpr int kMinutesPerHour = 60;

// A field as RFC 4180 wants it: quoted when it holds a comma, a quote or a line break.
QString CsvField(const QString& text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// "+01:00": the offset of local standard time from universal time.
QString StandardOffsetText()
{
    const int ahead = -StandardTimeBias() / kSecondsPerMinute;
    const int minutes = ahead < 0 ? -ahead : ahead;
    return QString::asprintf("%c%02d:%02d", ahead < 0 ? '-' : '+', minutes / kMinutesPerHour,
                             minutes % kMinutesPerHour);
}

class CsvExport
{
public:
    CsvExport(const CCliSource& source, const std::vector<int>& channels, QTextStream& out)
        : m_source(source), m_channels(channels), m_out(out), m_offset(StandardOffsetText())
    {
        for (const int ch : channels) {
            // The number, never a compass text or a hexadecimal one: the rows are read by
            // programs.
            ChannelRecord record = source.Document().GetRecord(ch);
            record.displayFormat = DisplayFormat::Number;
            m_records.push_back(record);
        }
    }

    void WriteHeader()
    {
        m_out << "Time";
        for (const ChannelRecord& r : m_records) {
            // A channel of plain numbers has a blank unit.
            const QString unit = FromWindows1252(r.unitSymbol).trimmed();
            const QString name = FromWindows1252(r.name);
            m_out << ','
                  << CsvField(unit.isEmpty() ? name : QStringLiteral("%1 [%2]").arg(name, unit));
        }
        m_out << "\r\n";
    }

    // Every sample in [from, to], one data file at a time: each file is mapped while its rows
    // are written and closed after them, so a long recording is never held whole.
    void WriteRows(ProgramTime from, ProgramTime to)
    {
        const CLoggerDoc& doc = m_source.Document();
        for (int i = 0; i < doc.GetFileCount(); ++i) {
            const RecordFileEntry& entry = doc.GetFile(i);
            if (entry.start > to || entry.LastSampleTime() < from)
                continue;
            CRecordFile file;
            file.OpenForReading(m_source.DataFilePath(i));
            // The file's own header says what it holds, whatever the index says.
            const std::int64_t start = file.GetStartTime();
            const std::int64_t interval = std::max(file.GetInterval(), 1);
            const int stride = file.GetChannelCount();
            const MappedSamples rows = file.MapSamples(-1);
            const std::int64_t first = std::max<std::int64_t>(0, CeilDiv(from - start, interval));
            const std::int64_t last =
                std::min<std::int64_t>(file.GetSampleCount() - 1, (to - start) / interval);
            for (std::int64_t k = first; k <= last; ++k)
                WriteRow(ProgramTime(start + k * interval), rows + std::size_t(k * stride), stride,
                         entry.channelMap);
        }
    }

private:
    static std::int64_t CeilDiv(std::int64_t a, std::int64_t b)
    {
        return a > 0 ? (a + b - 1) / b : a / b;
    }

    void WriteRow(ProgramTime t, MappedSamples row, int stride, const ChannelMap& columns)
    {
        const CalendarRecord c = ToCalendarRecord(t);
        m_out << QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d", c.year, c.month, c.day, c.hour,
                                   c.minute, c.second)
              << m_offset;
        for (std::size_t i = 0; i < m_channels.size(); ++i) {
            m_out << ',';
            const int column = columns[std::size_t(m_channels[i])];
            if (column < 0 || column >= stride)
                continue;
            const double value = row[std::size_t(column)];
            if (value != NoValue)
                m_out << FormatValue(m_records[i], ToDisplayUnit(m_records[i], value));
        }
        m_out << "\r\n";
    }

    const CCliSource& m_source;
    const std::vector<int>& m_channels;
    std::vector<ChannelRecord> m_records;
    QTextStream& m_out;
    QString m_offset;
};

int Fail(QTextStream& err, const QString& message)
{
    err << "sylmo-cli export: " << message << '\n';
    return 1;
}

int RunExport(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const QString source = CCliSource::Argument(args);
    QString from, to, channels, file, error;
    CliOption(args, QStringLiteral("--from"), &from, &error);
    CliOption(args, QStringLiteral("--to"), &to, &error);
    CliOption(args, QStringLiteral("--channels"), &channels, &error);
    CliOption(args, QStringLiteral("--out"), &file, &error);
    if (source.isEmpty() || !error.isEmpty()) {
        err << "sylmo-cli export: "
            << (error.isEmpty() ? QStringLiteral("SOURCE is required") : error)
            << "\nusage: sylmo-cli export " << kUsage << '\n';
        return 2;
    }
    CCliSource data;
    ProgramTime first = 0, last = 0;
    std::vector<int> shown;
    if (!data.Open(source, error) || !data.ChooseRange(from, to, first, last, error) ||
        !data.ChooseChannels(channels, shown, error))
        return Fail(err, error);
    // A file appears whole or not at all: a full disk never leaves half an export behind.
    std::unique_ptr<QSaveFile> target;
    std::unique_ptr<QTextStream> fileStream;
    if (!file.isEmpty()) {
        target = std::make_unique<QSaveFile>(file);
        if (!target->open(QIODevice::WriteOnly))
            return Fail(err, file + QStringLiteral(": ") + target->errorString());
        fileStream = std::make_unique<QTextStream>(target.get());
    }
    QTextStream& stream = fileStream ? *fileStream : out;
    CsvExport csv(data, shown, stream);
    csv.WriteHeader();
    try {
        csv.WriteRows(first, last);
    } catch (const CException& e) {
        stream.flush();
        return Fail(err, source + QStringLiteral(": ") + e.GetErrorMessage());
    }
    stream.flush();
    if (file.isEmpty())
        return stream.status() == QTextStream::Ok
                   ? 0
                   : Fail(err, QStringLiteral("the output cannot be written"));
    if (stream.status() != QTextStream::Ok || !target->commit())
        return Fail(err, file + QStringLiteral(": ") + target->errorString());
    return 0;
}

const CliCommandRegistration registration(
    {"export", kUsage,
     "writes a data file or a recording (its data directory) as CSV: a header of channel names "
     "with units, ISO 8601 times, values with a dot, empty fields for missing values; times as "
     "YYYY-MM-DD hh:mm:ss, LIST as channel numbers 0,3,5; standard output unless --out",
     RunExport});

} // namespace
