// sylmo-cli convert: rewrites a data file of any readable version as a version-200 file.
#include "cli/CliCommand.h"

#include "recording/FileProblem.h"
#include "recording/Import.h"
#include "shell/ExceptionTools.h"

#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>

namespace {

int RunConvert(const QStringList& args, QTextStream& out, QTextStream& err)
{
    (void)out;
    if (args.size() != 2) {
        err << "usage: sylmo-cli convert IN OUT\n";
        return 2;
    }
    const QString& in = args[0];
    const QFileInfo target(args[1]);
    if (QFileInfo(in).absoluteFilePath() == target.absoluteFilePath()) {
        err << "sylmo-cli convert: IN and OUT must be different files\n";
        return 2;
    }
    // The copy is made beside OUT and takes its place only when it is complete: a conversion
    // that fails leaves an existing OUT as it was.
    QTemporaryFile copy(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                        QStringLiteral(".XXXXXX"));
    if (!copy.open()) {
        err << "sylmo-cli convert: " << target.filePath() << ": " << copy.errorString() << '\n';
        return 1;
    }
    copy.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    try {
        CRecordFile source;
        source.OpenForReading(in);
        ConvertInterval(source, copy.fileName(), source.GetInterval());
        if (std::rename(QFile::encodeName(copy.fileName()).constData(),
                        QFile::encodeName(target.filePath()).constData()) != 0)
            throw CFileException(CFileException::CauseFromErrno(errno), target.filePath(), errno);
        copy.setAutoRemove(false);
        return 0;
    } catch (const CException& e) {
        err << "sylmo-cli convert: "
            << DescribeFileProblem(in, e).replace(copy.fileName(), target.filePath()) << '\n';
        return 1;
    }
}

const CliCommandRegistration registration({"convert", "IN OUT",
                                           "writes a data file as a version-200 data file",
                                           RunConvert});

} // namespace
