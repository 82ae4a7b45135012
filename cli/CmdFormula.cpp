// sylmo-cli formula: compiles a channel formula and evaluates it, printing the text the
// configuration would store, or the error code and the position of the offending token.
#include "cli/CliCommand.h"

#include "channels/ChannelRecord.h"
#include "channels/Formula.h"

#include <vector>

namespace {

// Works in three stages: the arguments are checked first and a usage error ends with status 2 and
// a text on err; a formula that does not compile is a result, printed on out with status 1; only a
// compiled tree is evaluated.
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
        // The place in the list is the input's index: "1.5,2" gives inputs[0] = 1.5 and inputs[1]
        // = 2.
        for (const QString& item : inputsText.split(QLatin1Char(','))) {
            double value = 0;
            if (!CliNumber(item, &value)) {
                err << "sylmo-cli formula: input value '" << item << "' is no number\n";
                return 2;
            }
            inputs.push_back(value);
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
    // Ten significant digits: a value of 1/3 prints as 0.3333333333.
    out << "ok\t" << tree.GetText(true) << '\t' << QString::asprintf("%.10g", value) << '\n';
    out.flush();
    return 0;
}

const CliCommandRegistration registration({"formula", "\"EXPR\" [--inputs v0,v1,...]",
                                           "compiles a channel formula and evaluates it over the "
                                           "given raw inputs",
                                           RunFormula});

} // namespace
