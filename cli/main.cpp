// sylmo-cli: the command-line companion of the program. It runs headless: inspecting and
// converting data files, decoding frames, computing channels, evaluating formulas, recording
// without a window, and drawing plots with the graph's code on no screen.
#include "cli/CliCommand.h"

#include "shell/Messages.h"
#include "shell/ResourceLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>
#include <memory>

namespace {

std::vector<CliCommand>& Registry()
{
    static std::vector<CliCommand> commands;
    return commands;
}

void PrintHelp(QTextStream& out)
{
    out << "Usage: sylmo-cli COMMAND [OPTIONS]\n"
           "       sylmo-cli --version | --help\n\n"
           "The command-line companion of the Sylmo data logger.\n\nCommands:\n";
    for (const CliCommand& command : CliCommands())
        out << "  " << command.name << ' ' << command.usage << "\n      " << command.summary
            << '\n';
    out.flush();
}

} // namespace

const std::vector<CliCommand>& CliCommands()
{
    return Registry();
}

CliCommandRegistration::CliCommandRegistration(const CliCommand& command)
{
    Registry().push_back(command);
}

bool CliOption(const QStringList& args, const QString& name, QString* value, QString* error)
{
    const qsizetype at = args.indexOf(name);
    if (at < 0)
        return false;
    if (at + 1 >= args.size()) {
        *error = QStringLiteral("option %1 needs a value").arg(name);
        return false;
    }
    *value = args[at + 1];
    return true;
}

int main(int argc, char** argv)
{
    const std::unique_ptr<QCoreApplication> application = MakeCliApplication(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        PrintHelp(out);
        return args.isEmpty() ? 2 : 0;
    }
    if (args[0] == QLatin1String("--version")) {
        out << "sylmo-cli " << SYLMO_VERSION << '\n';
        return 0;
    }
    // Texts (units, messages, time texts) come from the resource library beside the program.
    CResourceLibrary resources;
    resources.Load(QCoreApplication::applicationDirPath(), 0x0409);

    const QString name = args.takeFirst();
    for (const CliCommand& command : CliCommands())
        if (name == QLatin1String(command.name))
            return command.run(args, out, err);
    err << "sylmo-cli: unknown command '" << name << "' (see sylmo-cli --help)\n";
    return 2;
}
