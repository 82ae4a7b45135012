// MDIDataDoc.bin, the ten layout slots of documents opened from single data files: a slot
// read by its file name, then another file's layouts stored into the same table (which keeps
// the other slots read from the file).
#include "FuzzSupport.h"
#include "LayoutSeeds.h"

#include "shell/ExceptionTools.h"

#include <QFile>

namespace {

constexpr std::time_t SavedAt = 1279497600;

} // namespace

std::vector<fuzzing::Seed> fuzzing::Seeds()
{
    const QString path = Scratch() + QStringLiteral("/seed.bin");
    QFile::remove(path);
    WriteDocumentLayouts(path, QStringLiteral("other.fwa"), CLayoutBlock(), SavedAt);
    WriteDocumentLayouts(path, QStringLiteral("input.fwa"), TwoLayouts(), SavedAt + 60);
    return {{"two-slots.bin", ReadBack(path)}};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzzing::WriteInput(QStringLiteral("MDIDataDoc.bin"), data, size);
    CLayoutBlock block;
    ReadDocumentLayouts(path, QStringLiteral("input.fwa"), block);
    fuzzing::Keep(fuzzing::ReadEveryLayout(block));
    try {
        WriteDocumentLayouts(path, QStringLiteral("another.fwa"), block, SavedAt);
    } catch (const CException&) {
        // Only a refused write throws.
    }
    return 0;
}
