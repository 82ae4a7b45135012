// sylmo-cli info: the header and the stored channels of a data file.
#include "cli/CliCommand.h"

#include "channels/Windows1252.h"
#include "recording/FileProblem.h"
#include "recording/Import.h"
#include "shell/ExceptionTools.h"

namespace {

// Ends with status 2 for a wrong argument count, 1 for a file problem and 0 after printing. The
// calls on the file sit inside one try block, so a CException from opening or reading becomes a
// single line on err that names the file.
int RunInfo(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.size() != 1) {
        err << "usage: sylmo-cli info FILE\n";
        return 2;
    }
    try {
        CRecordFile file;
        file.OpenForReading(args[0]);
        // Everything is read before anything is printed: a damaged file gives its one line.
        const std::vector<StoredChannel> channels = ReadStoredChannels(file);
        // The description comes as raw bytes and is decoded from Windows-1252 below; streaming the
        // bytes directly would garble characters such as the degree sign.
        const QByteArray description = file.GetDescription();
        out << "version: " << file.GetVersion() << '\n'
            << "start: " << file.GetStartTime() << '\n'
            << "interval: " << file.GetInterval() << '\n'
            << "channels: " << file.GetChannelCount() << '\n'
            << "samples: " << file.GetSampleCount() << '\n'
            << "comments: " << file.GetCommentCount() << '\n'
            << "limits: " << file.GetLimitRecordCount() << '\n'
            << "description: "
            << FromWindows1252(description.constData(), std::size_t(description.size())) << '\n';
        // Columns are numbered from 0 in the order ReadStoredChannels returns them, so the third
        // stored channel prints as 2.
        int column = 0;
        for (const StoredChannel& channel : channels)
            out << "channel: " << column++ << '\t' << channel.name << '\t' << channel.unit << '\n';
        return 0;
    } catch (const CException& e) {
        err << "sylmo-cli info: " << DescribeFileProblem(args[0], e) << '\n';
        return 1;
    }
}

const CliCommandRegistration
    registration({"info", "FILE", "shows the header and the channels of a data file", RunInfo});

} // namespace
