// The string table of the resource library: parsed, and every text formatted with arguments
// the way messages are.
#include "FuzzSupport.h"

#include "shell/Messages.h"

std::vector<fuzzing::Seed> fuzzing::Seeds()
{
    return {{"texts.tsv", "5303\tTessaro\r\n"
                          "5305\t\\nLogger\\nLogger\\nData File (*.fwa)\\n.fwa\r\n"
                          "5600\t Build time: %1\r\n"
                          "5853\tThe file %1 cannot be read:\\t%2 %9 100%% \\\\ done\\\r\n"
                          "x\tnot a number\n\tno id\n"}};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString content = QString::fromUtf8(fuzzing::Bytes(data, size));
    const QStringList args = {QStringLiteral("a.fwa"), QStringLiteral("%1"), QString()};
    for (const QString& text : ParseStringTable(content))
        (void)FormatMessageText(text, args);
    return 0;
}
