// MDIData.bin, the window layouts of a recording (the current and the older form), read and
// unpacked into view layouts.
#include "FuzzSupport.h"
#include "LayoutSeeds.h"

std::vector<fuzzing::Seed> fuzzing::Seeds()
{
    const QString path = Scratch() + QStringLiteral("/seed.bin");
    WriteRecordingLayouts(path, TwoLayouts());
    return {{"two-layouts.bin", ReadBack(path)}};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzzing::WriteInput(QStringLiteral("MDIData.bin"), data, size);
    CLayoutBlock block;
    ReadRecordingLayouts(path, block);
    fuzzing::Keep(fuzzing::ReadEveryLayout(block));
    return 0;
}
