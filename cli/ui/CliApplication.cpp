// The application object of sylmo-cli: plot draws with the graph's widgets and fonts on no
// screen at all, every other command needs the core's application object alone.
#include "cli/CliCommand.h"

#include <QApplication>
#include <cstring>

std::unique_ptr<QCoreApplication> MakeCliApplication(int& argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "plot") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QApplication>(argc, argv);
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}
