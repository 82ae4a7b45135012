// The application object of sylmo-cli: plot, and a recording that serves a web page, draw
// with the graph's widgets and fonts on no screen at all; every other command needs the
// core's application object alone.
#include "cli/CliCommand.h"

#include "remote/ui/RecordingPainter.h"

#include <QApplication>
#include <QDir>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The platform layer wants the session's private runtime folder. Outside a desktop session
// (a script, a service) there is none, and Qt would make one itself after a warning that
// breaks the command's one-line output: the same private folder is made here quietly.
void EnsureRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QByteArray folder = QFile::encodeName(QDir::tempPath()) + "/sylmo-runtime-" +
                              QByteArray::number(qulonglong(::getuid()));
    constexpr mode_t kPrivate = 0700;
    if (::mkdir(folder.constData(), kPrivate) != 0 && errno != EEXIST)
        return;
    struct stat info;
    if (::lstat(folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid() || (info.st_mode & 0777) != kPrivate)
        return;
    qputenv("XDG_RUNTIME_DIR", folder);
}

} // namespace

std::unique_ptr<QCoreApplication> MakeCliApplication(int& argc, char** argv)
{
    bool draws = argc > 1 && std::strcmp(argv[1], "plot") == 0;
    for (int i = 2; i < argc && argc > 1 && std::strcmp(argv[1], "record") == 0; ++i)
        draws = draws || std::strcmp(argv[i], "--http") == 0;
    if (draws) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        EnsureRuntimeFolder();
        return std::make_unique<QApplication>(argc, argv);
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

std::unique_ptr<IPlotPainter> MakeCliPlotPainter(const CChannelConfig& config,
                                                 std::function<CLoggerDoc*()> recording)
{
    return std::make_unique<CRecordingPainter>(config, std::move(recording));
}
