// sylmo-cli formula: compiles a channel formula and evaluates it, printing the text the
// configuration would store, or the error code and the position of the offending token.
#include "cli/CliCommand.h"

#include "channels/Formula.h"

#include <vector>

namespace {

int RunFormula(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.isEmpty() || args[0].startsWith(QLatin1String("--"))) {
        err << "sylmo-cli formula: the formula text is required\n";
        return 2;
    }
    QString inputsText;
    QString error;
    std::vector<double> inputs;
    if (CliOption(args, QStringLiteral("--inputs"), &inputsText, &error)) {
        if (!ParseCliValues(inputsText, &inputs)) {
            err << "sylmo-cli formula: an input value in '" << inputsText << "' is no number\n";
            return 2;
        }
    } else if (!error.isEmpty()) {
        err << "sylmo-cli formula: " << error << '\n';
        return 2;
    }

    FormulaTree tree;
    const FormulaCompileResult result = tree.Compile(args[0]);
    if (!result.ok) {
        out << "error\t" << int(result.error) << '\t' << result.position << '\n';
        out.flush();
        return 1;
    }
    const double value = tree.Evaluate(inputs.data(), int(inputs.size()));
    out << "ok\t" << tree.GetText(true) << '\t' << CliValueText(value, 10) << '\n';
    out.flush();
    return 0;
}

const CliCommandRegistration registration({"formula", "\"EXPR\" [--inputs v0,v1,...]",
                                           "compiles a channel formula and evaluates it over the "
                                           "given raw inputs",
                                           RunFormula});

} // namespace
