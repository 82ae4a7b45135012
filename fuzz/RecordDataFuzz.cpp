// RecordData.bin, the recording index's comments, limit history and channel maps, read as a
// recording reads it at start: with the settings file listing two data files.
#include "FuzzSupport.h"

#include "recording/RecordIndex.h"
#include "shell/ExceptionTools.h"
#include "shell/Profile.h"

#include <QDir>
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

// Writes an index of the two files into `directory`: its RecordData.bin, and the keys that
// list the files into the settings file in use.
void WriteIndex(const QString& directory, const std::vector<CommentRecord>& comments,
                const CLimitHistory& limits)
{
    QDir().mkpath(directory);
    WriteRecordIndex(directory, {Day, 60, 60}, comments, limits, TwoFiles());
}

// The settings file of the recording, listing the files.
void SelectListingSettings()
{
    SelectSettingsFile(fuzzing::Scratch() + QStringLiteral("/Sylmo_0_0.INI"));
    WriteIndex(fuzzing::Scratch() + QStringLiteral("/listing"), {}, CLimitHistory());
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
    const QString directory = Scratch() + QStringLiteral("/seed");
    const auto add = [&](const char* name, const std::vector<CommentRecord>& comments,
                         const CLimitHistory& history) {
        WriteIndex(directory, comments, history);
        seeds.push_back({name, ReadBack(directory + QStringLiteral("/RecordData.bin"))});
    };
    add("comments-and-limits.bin", {comment}, limits);
    add("files-only.bin", {}, CLimitHistory());
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool prepared = (SelectListingSettings(), true);
    (void)prepared;
    fuzzing::WriteInput(QStringLiteral("RecordData.bin"), data, size);
    try {
        RecordData index;
        QStringList dropped;
        if (ReadRecordData(fuzzing::Scratch(), index))
            (void)ReadRecordFileEntries(index, fuzzing::Scratch(), dropped);
    } catch (const CException&) {
        // A damaged index is refused with an exception.
    }
    return 0;
}
