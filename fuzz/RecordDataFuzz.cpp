// RecordData.bin, the recording index's comments, limit history and channel maps, read as a
// recording reads it at start: with the settings file listing two data files.
#include "FuzzSupport.h"

#include "recording/RecordIndex.h"
#include "shell/ExceptionTools.h"
#include "shell/Profile.h"

#include <cstring>

namespace {

constexpr ProgramTime Day = 1279497600;
constexpr int ListedFiles = 2;

std::vector<RecordFileEntry> TwoFiles()
{
    std::vector<RecordFileEntry> files(ListedFiles);
    for (int i = 0; i < ListedFiles; ++i) {
        RecordFileEntry& f = files[std::size_t(i)];
        f.name = QStringLiteral("/elsewhere/Sylmo2010071%1aa.fwa").arg(i);
        f.start = Day + 86400 * i;
        f.interval = 60;
        f.sampleCount = 1440;
        f.channelCount = 2;
        f.channelMap.fill(-1);
        f.channelMap[0] = 0;
        f.channelMap[2] = 1;
    }
    return files;
}

// The settings file of the recording, listing the files.
void SelectListingSettings()
{
    SelectSettingsFile(fuzzing::Scratch() + QStringLiteral("/Sylmo_0_0.INI"));
    WriteRecordFiles({Day, 60, 60}, TwoFiles());
}

} // namespace

std::vector<fuzzing::Seed> fuzzing::Seeds()
{
    SelectListingSettings();
    CommentRecord comment{};
    std::strcpy(comment.text, "door open");
    comment.time = Day + 600;
    comment.icon = 1;
    comment.position = 50;
    CLimitHistory limits;
    LimitRow row;
    row.fill({10, 30});
    limits.Append(Day, row);
    limits.Append(Day + 3600, row);
    std::vector<Seed> seeds;
    const QString path = Scratch() + QStringLiteral("/seed.bin");
    const auto add = [&](const char* name, const std::vector<CommentRecord>& comments,
                         const CLimitHistory& history) {
        WriteRecordData(path, comments, history, TwoFiles());
        seeds.push_back({name, ReadBack(path)});
    };
    add("comments-and-limits.bin", {comment}, limits);
    add("files-only.bin", {}, CLimitHistory());
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool prepared = (SelectListingSettings(), true);
    (void)prepared;
    const QString path = fuzzing::WriteInput(QStringLiteral("RecordData.bin"), data, size);
    try {
        RecordData index;
        if (ReadRecordData(path, ReadFileNum(), index))
            (void)ReadRecordFileEntries(index, fuzzing::Scratch(), path);
    } catch (const CException&) {
        // A damaged index is refused with an exception.
    }
    return 0;
}
