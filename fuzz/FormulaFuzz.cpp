// The formula compiler: any text is compiled; a formula that compiles is written back as
// text, compiled again (which must give the same tree) and evaluated.
#include "FuzzSupport.h"

#include "channels/ChannelRecord.h"
#include "channels/Formula.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int Inputs = 8;

} // namespace

std::vector<fuzzing::Seed> fuzzing::Seeds()
{
    return {{"inputs", "INPUT(0)*2+INPUT(1)"},
            {"functions", "SQR(ABS(SIN(INPUT(2))))+LN(EXP(1))-LOG(100)/TAN(0.5)"},
            {"logic", "(INPUT(0)>=10 AND INPUT(1)<>0) OR NOT INPUT(3)=2 XOR 1"},
            {"power-and-mod", "-2^3^2 MOD 7 + SEC(COS(1.5e2))"},
            {"computed-input", "INPUT(INPUT(0)-1)"}};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(fuzzing::Bytes(data, size));
    FormulaTree tree;
    if (!tree.Compile(text).ok)
        return 0;
    const double raw[Inputs] = {12.5, -3, 0, 2, 1e300, -1e-300, NoValue, 7};
    FormulaError error = FormulaError::None;
    tree.Evaluate(raw, Inputs, &error);
    bool used[Inputs] = {};
    tree.CountUsedInputs(Inputs, used);
    const QString stored = tree.GetText(true);
    FormulaTree again;
    // The stored text of a compiled formula must compile to the same formula, or a saved
    // configuration would not load as it was.
    if (!again.Compile(stored).ok || !(again == tree)) {
        std::fprintf(stderr, "stored text %s does not compile back\n", qPrintable(stored));
        std::abort();
    }
    (void)tree.GetText(false);
    return 0;
}
