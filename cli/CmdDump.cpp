// sylmo-cli dump: the samples, comments or limit records of a data file as tab-separated
// text (program times, full float precision) or as CSV with readable local times.
#include "cli/CliCommand.h"

#include "channels/Windows1252.h"
#include "recording/FileProblem.h"
#include "recording/Import.h"
#include "shell/ExceptionTools.h"

#include <QRegularExpression>

namespace {

// Writes rows of cells as CSV or tab-separated text, so that the functions listing samples,
// comments and limits need not know which form was asked for. They build a row from Time, Number
// and Cell calls and close it with EndLine, which also prepares the separator for the next row.
// RunDump opens the file, picks one listing and turns an exception from reading into a message and
// exit code 1.
class Table
{
public:
    Table(QTextStream& out, bool csv) : m_out(out), m_csv(csv) {}

    void Time(ProgramTime t) { Cell(m_csv ? FormatTime(t) : QString::number(t)); }
    void Number(double v)
    {
        // Samples are floats; the float NoValue widens to the double one exactly.
        static_assert(double(float(NoValue)) == NoValue);
        // Nine significant digits are enough to tell any two different floats apart.
        Cell(CliValueText(v, 9));
    }
    void Cell(const QString& text)
    {
        // The separator goes in front of every cell but the first, so a row never ends with one.
        if (!m_first)
            m_out << (m_csv ? ',' : '\t');
        m_first = false;
        // Quotes only where the text needs it, doubling inner quotes: a,"b" is written as
        // "a,""b""".
        if (m_csv && text.contains(QRegularExpression(QStringLiteral("[\",\\r\\n]")))) {
            m_out << '"' << QString(text).replace(u'"', QStringLiteral("\"\"")) << '"';
        } else if (!m_csv) {
            // A name or comment from a file may hold tabs or line breaks: in tab-separated
            // text they would shift every column after them.
            QString plain = text;
            for (QChar& c : plain)
                if (c.category() == QChar::Other_Control)
                    c = u' ';
            m_out << plain;
        } else {
            m_out << text;
        }
    }
    void EndLine()
    {
        m_out << '\n';
        m_first = true;
    }

private:
    QTextStream& m_out;
    bool m_csv;
    bool m_first = true;
};

void DumpSamples(CRecordFile& file, const std::vector<StoredChannel>& channels, Table& table)
{
    table.Cell(QStringLiteral("time"));
    for (const StoredChannel& c : channels)
        table.Cell(c.name);
    table.EndLine();
    const int n = file.GetChannelCount();
    const MappedSamples rows = file.MapSamples(-1);
    for (int k = 0; k < file.GetSampleCount(); ++k) {
        table.Time(file.GetRecordTime(k));
        // Samples lie row after row with n values each: with four channels, channel 1 of sample 2
        // is at 2 * 4 + 1 = 9. The cast keeps the product from being computed in int.
        for (int c = 0; c < n; ++c)
            table.Number(rows[std::size_t(k) * n + c]);
        table.EndLine();
    }
}

void DumpComments(CRecordFile& file, Table& table)
{
    // This listing has no header row, unlike the other two; its columns are time, icon, position
    // and text.
    for (const CommentRecord& c : file.ReadComments()) {
        table.Time(c.time);
        table.Cell(QString::number(c.icon));
        table.Cell(QString::number(c.position));
        table.Cell(FromWindows1252(c.text));
        table.EndLine();
    }
}

void DumpLimits(CRecordFile& file, const std::vector<StoredChannel>& channels, Table& table)
{
    table.Cell(QStringLiteral("time"));
    // All upper limits come before all lower ones: channels A and B give time, upper A, upper B,
    // lower A, lower B. The two loops that write the values must keep this order.
    for (const char* kind : {"upper", "lower"})
        for (const StoredChannel& c : channels)
            table.Cell(QStringLiteral("%1 %2").arg(QLatin1String(kind), c.name));
    table.EndLine();
    const QByteArray records = file.ReadLimitRecords();
    const int n = file.GetChannelCount();
    for (int i = 0; i < file.GetLimitRecordCount(); ++i) {
        // A limit record stores a sample index instead of a time, so the time is looked up as for
        // a sample.
        table.Time(file.GetRecordTime(CRecordFile::LimitRecordIndex(records, n, i)));
        for (int c = 0; c < n; ++c)
            table.Number(CRecordFile::LimitRecordUpper(records, n, i, c));
        for (int c = 0; c < n; ++c)
            table.Number(CRecordFile::LimitRecordLower(records, n, i, c));
        table.EndLine();
    }
}

int RunDump(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QStringList files;
    // Whatever does not start with "--" counts as a file, so options may stand before or after it.
    for (const QString& arg : args)
        if (!arg.startsWith(QStringLiteral("--")))
            files.append(arg);
    const bool comments = args.contains(QStringLiteral("--comments"));
    const bool limits = args.contains(QStringLiteral("--limits"));
    if (files.size() != 1 || (comments && limits)) {
        err << "usage: sylmo-cli dump FILE [--comments | --limits] [--csv]\n";
        return 2;
    }
    try {
        CRecordFile file;
        file.OpenForReading(files[0]);
        const std::vector<StoredChannel> channels = ReadStoredChannels(file);
        Table table(out, args.contains(QStringLiteral("--csv")));
        if (comments)
            DumpComments(file, table);
        else if (limits)
            DumpLimits(file, channels, table);
        else
            DumpSamples(file, channels, table);
        return 0;
    } catch (const CException& e) {
        // Rows written before the failure are pushed out first, so they are not held back behind
        // the error message.
        out.flush();
        err << "sylmo-cli dump: " << DescribeFileProblem(files[0], e) << '\n';
        return 1;
    }
}

const CliCommandRegistration
    registration({"dump", "FILE [--comments | --limits] [--csv]",
                  "lists the samples, comments or limit records of a data file", RunDump});

} // namespace
