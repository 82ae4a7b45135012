// sylmo-cli convert: rewrites a data file of any readable version as a version-200 file.
#include "cli/CliCommand.h"

#include "recording/Import.h"
#include "shell/ExceptionTools.h"

#include <QFileInfo>

namespace {

int RunConvert(const QStringList& args, QTextStream& out, QTextStream& err)
{
    (void)out;
    if (args.size() != 2) {
        err << "usage: sylmo-cli convert IN OUT\n";
        return 2;
    }
    if (QFileInfo(args[0]).absoluteFilePath() == QFileInfo(args[1]).absoluteFilePath()) {
        err << "sylmo-cli convert: IN and OUT must be different files\n";
        return 2;
    }
    try {
        CRecordFile source;
        source.OpenForReading(args[0]);
        ConvertInterval(source, args[1], source.GetInterval());
        return 0;
    } catch (const CException& e) {
        err << "sylmo-cli convert: " << e.GetErrorMessage() << '\n';
        return 1;
    }
}

const CliCommandRegistration registration({"convert", "IN OUT",
                                           "writes a data file as a version-200 data file",
                                           RunConvert});

} // namespace
