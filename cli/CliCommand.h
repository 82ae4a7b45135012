// The subcommands of sylmo-cli. Each command lives in its own file and registers itself with
// a static CliCommandRegistration, so adding one touches no other file.
#pragma once

#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>
#include <vector>

struct CliCommand
{
    const char* name;
    const char* usage;   // one line: arguments after the command name
    const char* summary; // one line: what it does
    // Runs the command with the arguments after its name; returns the exit code.
    int (*run)(const QStringList& args, QTextStream& out, QTextStream& err);
};

const std::vector<CliCommand>& CliCommands();

struct CliCommandRegistration
{
    explicit CliCommandRegistration(const CliCommand& command);
};

// Reads the value after option `name` ("--device 3"); false when the option is absent.
// Sets *error when the option is present without a value.
bool CliOption(const QStringList& args, const QString& name, QString* value, QString* error);

// "v0,v1,..." with "NoValue" for a value that is missing; false when an item is no number.
bool ParseCliValues(const QString& text, std::vector<double>* values);
// A value as the commands print it: "NoValue", or the number with `digits` significant digits.
QString CliValueText(double value, int digits);

// Reads a number typed on the command line ('.' as the decimal point); false for text that is
// no finite number ("nan", "inf", an overflowing "1e999"), which must never reach a channel.
bool CliNumber(const QString& text, double* value);

class QCoreApplication;
// The program's application object: a widget application for plot and for a recording that
// serves a web page (on the offscreen platform), the core one for every other command.
std::unique_ptr<QCoreApplication> MakeCliApplication(int& argc, char** argv);

class CChannelConfig;
class CLoggerDoc;
class IPlotPainter;
// The painter of the web page's pictures, drawn with the graph's code like plot draws.
std::unique_ptr<IPlotPainter> MakeCliPlotPainter(const CChannelConfig& config,
                                                 std::function<CLoggerDoc*()> recording);
